// Answers built to hurt: depth, size, broken bytes, NUL, absurd numbers. None may crash,
// hang or recurse without bound.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/json_document.h"

namespace {

constexpr int kDepth = 100000;

TEST(JsonHostile, DeeplyNestedArraysParseWriteAndGo) {
  std::string text = std::string(kDepth, '[') + std::string(kDepth, ']');
  JsonDocument doc;
  ASSERT_TRUE(doc.Parse(text));
  EXPECT_EQ(doc.GetCount(""), 1);
  EXPECT_EQ(doc.ToJson(), text);
  EXPECT_EQ(doc.GetText(""), "");
  EXPECT_EQ(doc.GetDocument("").GetCount("[0]"), 1);
  std::vector<Text> values;
  EXPECT_EQ(doc.GetAllValues(values, "", true), 0);
  std::string path;
  for (int i = 0; i < kDepth - 1; ++i) path += "[0]";
  EXPECT_EQ(doc.TypeOf(path), JsonDocument::kTypeArray);
  EXPECT_TRUE(doc.AddElement("7", path, true));
  EXPECT_EQ(doc.GetText(""), "7");
  // The tree goes away with the document, without recursion.
}

TEST(JsonHostile, DeeplyNestedObjectsMergeWithoutRecursion) {
  std::string text;
  for (int i = 0; i < kDepth; ++i) text += "{\"a\":";
  text += "1";
  text += std::string(kDepth, '}');
  JsonDocument doc;
  ASSERT_TRUE(doc.Parse(text));
  ASSERT_TRUE(doc.SetValue("", text, true));  // merges level by level down to the leaf
  EXPECT_EQ(doc.ToJson(), text);
  std::vector<Text> values;
  EXPECT_EQ(doc.GetAllValues(values, "", true), 1);
}

// Shallow answers are read by a reader that stops a few hundred levels down; deeper ones
// are read again from the start, after the first reading has already unescaped strings in
// place. Both must give the same values either side of that depth.
TEST(JsonHostile, EscapedStringsReadTheSameAtAnyDepth) {
  for (int depth : {1, 254, 255, 256, 257, 5000}) {
    const std::string text = "[\"a\\u0026b\\n\"," + std::string(depth, '[') + "\"x\\u0026y\"" +
                             std::string(depth, ']') + ",\"\\/end\"]";
    JsonDocument doc;
    ASSERT_TRUE(doc.Parse(text)) << depth;
    std::string inner = "[1]";
    for (int i = 0; i < depth; ++i) inner += "[0]";
    EXPECT_EQ(doc.GetText("[0]"), "a&b\n") << depth;
    EXPECT_EQ(doc.GetText(inner), "x&y") << depth;
    EXPECT_EQ(doc.GetText("[2]"), "/end") << depth;
  }
}

TEST(JsonHostile, UnbalancedNestingFails) {
  JsonDocument doc;
  ScriptError error;
  EXPECT_FALSE(doc.Parse(std::string(kDepth, '['), false, &error));
  EXPECT_NE(error.Number, 0);
  EXPECT_EQ(doc.ToJson(), "null");
  EXPECT_FALSE(doc.Parse(std::string(kDepth, '{')));
  EXPECT_EQ(doc.GetCount(""), 0);
}

TEST(JsonHostile, HundredMegabyteAnswer) {
  const std::string chunk(1 << 20, 'x');
  std::string text = "[";
  for (int i = 0; i < 100; ++i) text += (i ? ",\"" : "\"") + chunk + "\"";
  text += "]";
  JsonDocument doc;
  ASSERT_TRUE(doc.Parse(text));
  EXPECT_EQ(doc.GetCount(""), 100);
  EXPECT_EQ(doc.GetText("[99]").size(), chunk.size());
  text.pop_back();
  EXPECT_FALSE(doc.Parse(text));
  EXPECT_EQ(doc.GetCount(""), 0);
}

TEST(JsonHostile, NulBytesFailTheParse) {
  JsonDocument doc;
  ScriptError error;
  EXPECT_FALSE(doc.Parse(std::string("{\"a\":1}\0garbage", 15), false, &error));
  EXPECT_EQ(doc.ToJson(), "null");
  EXPECT_NE(error.Number, 0);
  EXPECT_FALSE(doc.Parse(std::string("[\"a\0b\"]", 7)));
  EXPECT_EQ(doc.GetCount(""), 0);
  // An escaped NUL is JSON; texts handed out end before it.
  ASSERT_TRUE(doc.Parse(R"(["a\u0000b"])"));
  EXPECT_EQ(doc.GetText("[0]"), "a");
  EXPECT_EQ(doc.ToJson(), R"(["a\u0000b"])");
}

TEST(JsonHostile, BrokenBytesNeverBreakTheParse) {
  // Bytes that are neither GBK nor UTF-8, in and out of strings, in every position.
  JsonDocument doc;
  for (int b = 0x80; b <= 0xFF; ++b) {
    std::string c(1, static_cast<char>(b));
    EXPECT_TRUE(doc.Parse("{\"k" + c + "\":\"" + c + "\",\"n\":1}")) << b;
    EXPECT_EQ(doc.GetText("n"), "1") << b;
    EXPECT_FALSE(doc.Parse("{\"k\":1" + c + "}")) << b;
  }
  // Invalid UTF-8 as it would arrive when an answer was not converted.
  EXPECT_TRUE(doc.Parse("[\"\xC3\x28\xE2\x82\xF0\x9F\x98\"]"));
  EXPECT_EQ(doc.GetCount(""), 1);
}

TEST(JsonHostile, AbsurdNumbersAndPaths) {
  JsonDocument doc;
  std::string many = "[";
  for (int i = 0; i < 20000; ++i) many += "1e400,-1e999999999999,";
  many += "0]";
  ASSERT_TRUE(doc.Parse(many));
  EXPECT_EQ(doc.GetCount(""), 40001);
  EXPECT_EQ(doc.GetText("[0]"), "Infinity");
  EXPECT_EQ(doc.GetText("[1]"), "-Infinity");
  EXPECT_EQ(doc.GetJson("[1]"), "null");

  std::string longPath;
  for (int i = 0; i < kDepth; ++i) longPath += ".a";
  EXPECT_EQ(doc.TypeOf("x" + longPath), -1);
  EXPECT_FALSE(doc.SetValue("x" + longPath, "v"));
}

TEST(JsonHostile, WideObjectWithManyRepeats) {
  std::string text = "{";
  for (int i = 0; i < 200000; ++i) text += "\"k" + std::to_string(i % 1000) + "\":" + std::to_string(i) + ",";
  text += "\"end\":1}";
  JsonDocument doc;
  ASSERT_TRUE(doc.Parse(text));
  std::vector<Text> names;
  EXPECT_EQ(doc.GetMemberNames(names, ""), 1001);
  EXPECT_EQ(doc.GetText("k999"), "199999");
}

}  // namespace
