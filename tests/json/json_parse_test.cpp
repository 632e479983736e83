// Parsing, text forms and serialisation of JsonDocument.

#include <gtest/gtest.h>

#include <string>

#include "json/json_document.h"
#include "tests/json/gbk.h"

namespace {

// A fresh document and a cleared one both serialise as an empty object, and queries after Clear
// give empty text.
TEST(JsonParse, FreshAndClearedDocumentsAreEmptyObjects) {
  JsonDocument doc;
  EXPECT_EQ(doc.ToJson(), "{}");
  ASSERT_TRUE(doc.Parse(R"({"a":[1,2],"b":{"c":"d"}})"));
  EXPECT_TRUE(doc.Clear());
  EXPECT_EQ(doc.ToJson(), "{}");
  EXPECT_EQ(doc.GetText("a"), "");
}

// The result reports whether a value is held. null parses but returns false, and empty or blank
// text returns false and serialises as the empty string, as undefined would. Any syntax error,
// including trailing text after a complete value, leaves null.
TEST(JsonParse, ResultSaysWhetherTheDocumentHoldsAValue) {
  struct Case {
    const char* text;
    bool result;
    const char* json;
  } cases[] = {
      {"null", false, "null"},
      {"0", true, "0"},
      {"false", true, "false"},
      {"true", true, "true"},
      {"[]", true, "[]"},
      {" {\"a\" : 1 }\r\n", true, "{\"a\":1}"},
      {"\"abc\"", true, "\"abc\""},  // a top-level string stays the string
      {"", false, ""},               // undefined: no JSON text at all
      {"  \n", false, ""},
      {"{", false, "null"},
      {"{\"a\":1,}", false, "null"},
      {"[1 2]", false, "null"},
      {"{'a':1}", false, "null"},
      {"NaN", false, "null"},
      {"01", false, "null"},
      {"{} {}", false, "null"},
      {"alert(1)", false, "null"},
  };
  for (const Case& c : cases) {
    JsonDocument doc;
    EXPECT_EQ(doc.Parse(c.text), c.result) << c.text;
    EXPECT_EQ(doc.ToJson(), c.json) << c.text;
  }
}

// The second Parse argument makes empty text become null instead of undefined; the rows with
// content behave as in the default mode.
TEST(JsonParse, NoEvalChangesOnlyTheEmptyText) {
  JsonDocument doc;
  EXPECT_FALSE(doc.Parse("", true));
  EXPECT_EQ(doc.ToJson(), "null");
  EXPECT_TRUE(doc.Parse("\"x\"", true));
  EXPECT_EQ(doc.GetText(""), "x");
  EXPECT_TRUE(doc.Parse("[1]", true));
  EXPECT_EQ(doc.ToJson(), "[1]");
}

// A failed Parse drops the earlier value: counts are 0, texts are empty, Exists is false and the
// JSON is null, so nothing from a previous answer can be read.
TEST(JsonParse, FailedParseLeavesEveryQueryEmpty) {
  JsonDocument doc;
  ASSERT_TRUE(doc.Parse(R"({"aweme_list":[{},{},{}]})"));
  EXPECT_EQ(doc.GetCount("['aweme_list']"), 3);
  EXPECT_FALSE(doc.Parse(R"({"aweme_list":[{},{},{})"));
  EXPECT_EQ(doc.GetCount("['aweme_list']"), 0);
  EXPECT_EQ(doc.GetText("['aweme_list']"), "");
  EXPECT_EQ(doc.GetText(""), "");
  EXPECT_EQ(doc.ToJson(), "null");
  EXPECT_FALSE(doc.Exists(""));
}

TEST(JsonParse, ErrorRecordTellsWhatAndWhere) {
  JsonDocument doc;
  ScriptError error;
  EXPECT_FALSE(doc.Parse(Gbk("{\n  \"名字\": tru\n}"), false, &error));
  EXPECT_EQ(error.Number, JsonDocument::kSyntaxError);
  EXPECT_FALSE(error.Description.empty());
  EXPECT_EQ(error.Line, 2);
  EXPECT_EQ(error.Column, 12);  // characters, not bytes: each Chinese character counts one

  // A later success empties the record again.
  EXPECT_TRUE(doc.Parse("[1]", false, &error));
  // A success through the same record resets Number, Description and Line.
  EXPECT_EQ(error.Number, 0);
  EXPECT_EQ(error.Description, "");
  EXPECT_EQ(error.Line, 0);

  // The empty text is no error in the default mode, a syntax error with noEval.
  EXPECT_FALSE(doc.Parse("", false, &error));
  EXPECT_EQ(error.Number, 0);
  EXPECT_FALSE(doc.Parse("", true, &error));
  EXPECT_NE(error.Number, 0);
}

// Strings are unescaped in place while they are read; a broken string after escapes that
// were undone is still reported where it breaks in the text as given.
TEST(JsonParse, BrokenStringsAfterEscapesAreReportedWhereTheyBreak) {
  struct Case {
    std::string text;
    int column;
  };
  // In the first row, [ is column 1, the quote 2, a 3 and the six-character escape 4 to 9,
  // followed by b at 10, so the bad escape's backslash is 11. That holds although unescaping has
  // already shortened the buffer by five bytes.
  const Case cases[] = {
      {"[\"a\\u0026b\\x\"]", 11},                      // unknown escape: at its backslash
      {"[\"\\u0026\\u0026\\u00G1\"]", 15},              // not hex
      {"[\"\\u0026\\n\\u002\"]", 11},                     // an escape cut short
      {"[\"\\u0026\\\"\x01\"]", 11},                       // a raw control character
      {"[\"\\u0026abcdefghijklmnopqrstuvwxyz", 35},         // no closing quote
  };
  // The same count puts the G1 escape of the second row at 15, and places the unclosed last row at
  // 35, one past its final letter.
  for (const Case& c : cases) {
    JsonDocument doc;
    ScriptError error;
    EXPECT_FALSE(doc.Parse(c.text, false, &error)) << c.text;
    EXPECT_EQ(error.Line, 1) << c.text;
    EXPECT_EQ(error.Column, c.column) << c.text;
  }
}

// Texts follow JavaScript's number-to-string rules. 123456789012345678901 rounds to a double whose
// shortest digits are 12345678901234568, padded with zeros to 123456789012345680000. From 1e21 up,
// and below 1e-6, the form switches to an exponent with an explicit sign. -0 prints as 0. Overflow
// gives Infinity as text but null as JSON.
TEST(JsonParse, NumbersReadAndWriteAsJavaScriptDoes) {
  struct Case {
    const char* text;
    const char* asText;
    const char* asJson;
  } cases[] = {
      {"42", "42", "42"},
      {"0.1", "0.1", "0.1"},
      {"-1.5", "-1.5", "-1.5"},
      {"1E2", "100", "100"},
      {"1e21", "1e+21", "1e+21"},
      {"1e20", "100000000000000000000", "100000000000000000000"},
      {"123456789012345678901", "123456789012345680000", "123456789012345680000"},
      {"12345678901234567890", "12345678901234567000", "12345678901234567000"},
      {"9007199254740993", "9007199254740992", "9007199254740992"},
      {"7123456789012345678", "7123456789012346000", "7123456789012346000"},
      {"1600000000", "1600000000", "1600000000"},
      {"-0", "0", "0"},
      {"0.000001", "0.000001", "0.000001"},
      {"1e-7", "1e-7", "1e-7"},
      {"1.5e-7", "1.5e-7", "1.5e-7"},
      {"123e-20", "1.23e-18", "1.23e-18"},
      {"0.30000000000000004", "0.30000000000000004", "0.30000000000000004"},
      {"5e-324", "5e-324", "5e-324"},
      {"1.7976931348623157e308", "1.7976931348623157e+308", "1.7976931348623157e+308"},
      {"1e400", "Infinity", "null"},
      {"-1e400", "-Infinity", "null"},
      {"1e-400", "0", "0"},
  };
  for (const Case& c : cases) {
    JsonDocument doc;
    ASSERT_TRUE(doc.Parse(std::string("{\"n\":") + c.text + "}")) << c.text;
    EXPECT_EQ(doc.GetText("n"), c.asText) << c.text;
    EXPECT_EQ(doc.GetJson("n"), c.asJson) << c.text;
    EXPECT_EQ(doc.TypeOf("n"), JsonDocument::kTypeNumber) << c.text;
  }
}

// Digit strings too long for a double still parse: a 1 and 400 zeros is past the largest double
// and reads as Infinity, while 0. with 400 zeros and a 1 underflows to 0.
TEST(JsonParse, HugeDigitStringsAreInfinityOrZero) {
  JsonDocument doc;
  std::string big = "1" + std::string(400, '0');
  std::string tiny = "0." + std::string(400, '0') + "1";
  ASSERT_TRUE(doc.Parse("[" + big + ",-" + big + "," + tiny + ",1.5e99999999999,7]"));
  EXPECT_EQ(doc.GetText(""), "Infinity,-Infinity,0,Infinity,7");
  EXPECT_EQ(doc.ToJson(), "[null,null,0,null,7]");
}

// Each text puts a syntax error beside a number too big for a double, and each must be reported as
// kSyntaxError rather than read as Infinity.
TEST(JsonParse, BrokenNumbersTooBigForADoubleAreStillRefused) {
  const std::string big = "1" + std::string(300, '0');
  for (const std::string& text : {std::string("1e990EEE"), std::string("[1e990e5]"),
                                  std::string("1e990.5"), std::string("-1e400-"),
                                  std::string("{\"a\":--1e400}"), big + "E", "0" + big}) {
    JsonDocument doc;
    ScriptError error;
    EXPECT_FALSE(doc.Parse(text, false, &error)) << text;
    EXPECT_EQ(error.Number, JsonDocument::kSyntaxError) << text;
    EXPECT_EQ(doc.ToJson(), "null") << text;
  }
}

// Control characters, the 7F to 9F range and the listed format and separator characters are
// written as lower-case escapes. An escaped slash is written back plain. Other characters are
// written as themselves, or as ? where GBK has no such character.
TEST(JsonParse, StringsEscapeExactlyTheSerialiserRanges) {
  struct Case {
    const char* json;  // as parsed
    const char* out;   // as written back
  } cases[] = {
      {R"("a\\b")", R"("a\\b")"},
      {R"("q\"q")", R"("q\"q")"},
      {R"("\/")", R"("/")"},
      {R"("\b\f\n\r\t")", R"("\b\f\n\r\t")"},
      {R"("\u0001\u001f\u007f\u0080\u009f")", R"("\u0001\u001f\u007f\u0080\u009f")"},
      {R"("\u00ad\u0600\u0604\u070f\u17b4\u17b5")", R"("\u00ad\u0600\u0604\u070f\u17b4\u17b5")"},
      {R"("\u200c\u200f\u2028\u2029\u202f\u2060\u206f\ufeff\ufff0\uffff")",
       R"("\u200c\u200f\u2028\u2029\u202f\u2060\u206f\ufeff\ufff0\uffff")"},
      {R"("\u00a0\u0605\u2030\u0026<>'")", "\"??\xA1\xEB&<>'\""},  // not escaped; ‰ is GBK A1EB
      {R"("\u4e2d\u6587")", "\"\xD6\xD0\xCE\xC4\""},          // Chinese as it is
  };
  for (const Case& c : cases) {
    JsonDocument doc;
    ASSERT_TRUE(doc.Parse(c.json)) << c.json;
    EXPECT_EQ(doc.ToJson(), c.out) << c.json;
  }
}

// One escaped backslash in JSON reads as one backslash in the text and is doubled again on output.
TEST(JsonParse, BackslashFromJsonReadsSingleAndWritesDouble) {
  JsonDocument doc;
  ASSERT_TRUE(doc.Parse(R"({"p":"C:\\dir"})"));
  EXPECT_EQ(doc.GetText("p"), "C:\\dir");
  EXPECT_EQ(doc.ToJson(), R"({"p":"C:\\dir"})");
}

// A surrogate pair gives one ? because its character is outside GBK, and an unpaired high or low
// surrogate also gives one ?. In pair, the lone high surrogate and the following full pair give
// two.
TEST(JsonParse, CharactersGbkLacksComeOutAsQuestionMarks) {
  JsonDocument doc;
  // Raw emoji cannot reach a GBK text; escaped ones can, and so can a surrogate escape
  // cut in half, which must not lose the whole answer.
  ASSERT_TRUE(doc.Parse(R"({"e":"a\ud83d\ude00b","lone":"x\ud83d","low":"\udc00y","pair":"\ud83d\ud83d\ude00"})"));
  EXPECT_EQ(doc.GetText("e"), "a?b");
  EXPECT_EQ(doc.GetText("lone"), "x?");
  EXPECT_EQ(doc.GetText("low"), "?y");
  EXPECT_EQ(doc.GetText("pair"), "??");
  EXPECT_EQ(doc.ToJson(), R"({"e":"a?b","lone":"x?","low":"?y","pair":"??"})");
}

TEST(JsonParse, ChineseTextRoundTrips) {
  JsonDocument doc;
  ASSERT_TRUE(doc.Parse(Gbk(R"({"昵称":"小明的视频","desc":"第一条 #话题"})")));
  EXPECT_EQ(doc.GetText(Gbk("昵称")), Gbk("小明的视频"));
  EXPECT_EQ(doc.GetText(Gbk("['昵称']")), Gbk("小明的视频"));
  EXPECT_EQ(doc.ToJson(), Gbk(R"({"昵称":"小明的视频","desc":"第一条 #话题"})"));
}

// A lead byte followed by something that cannot be its trail becomes ?, and the following byte
// stays itself. Here the closing quote still ends a, and the ( survives in c.
TEST(JsonParse, BytesThatAreNotGbkBecomeQuestionMarks) {
  JsonDocument doc;
  // A lead byte without its trail must not swallow the closing quote.
  ASSERT_TRUE(doc.Parse("{\"a\":\"x\x81\",\"b\":\"\xFF\",\"c\":\"\xC3\x28\"}"));
  EXPECT_EQ(doc.GetText("a"), "x?");
  EXPECT_EQ(doc.GetText("b"), "?");
  EXPECT_EQ(doc.GetText("c"), "?(");
}

// Two-byte characters from GBK's user-defined areas pass through as they are instead of becoming
// ?.
TEST(JsonParse, UserDefinedGbkCharactersSurvive) {
  JsonDocument doc;
  ASSERT_TRUE(doc.Parse("[\"\xAA\xA1\xFE\xFE\"]"));
  EXPECT_EQ(doc.GetText("[0]"), "\xAA\xA1\xFE\xFE");
}

// A repeated name keeps the slot of its first appearance but takes the last value, so b stays
// first holding 5. Numeric names keep text order instead of moving to the front as JavaScript
// integer keys would.
TEST(JsonParse, MembersKeepTextOrderAndDuplicatesKeepFirstPlaceLastValue) {
  JsonDocument doc;
  ASSERT_TRUE(doc.Parse(R"({"b":1,"a":2,"10":3,"2":4,"b":5})"));
  EXPECT_EQ(doc.ToJson(), R"({"b":5,"a":2,"10":3,"2":4})");

  // Wide objects take a different path to find repeats.
  std::string wide = "{";
  for (int i = 0; i < 200; ++i) wide += "\"m" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  wide += "\"m7\":\"last\",\"m199\":null}";
  ASSERT_TRUE(doc.Parse(wide));
  std::vector<Text> names;
  EXPECT_EQ(doc.GetMemberNames(names, ""), 200);
  EXPECT_EQ(names[7], "m7");
  EXPECT_EQ(doc.GetText("m7"), "last");
  EXPECT_EQ(doc.GetJson("m199"), "null");
  EXPECT_EQ(names.back(), "m199");
}

// Copy gives a second handle on one tree, so an edit through b shows in a and Clear through a
// empties b. Parse gives the parsing handle a value of its own. Destroy leaves a unusable, with
// every call returning its empty or unreachable result.
TEST(JsonParse, CopiesShareTheDocumentUntilOneParses) {
  JsonDocument a;
  ASSERT_TRUE(a.Parse(R"({"x":1})"));
  JsonDocument b = a.Copy();
  EXPECT_TRUE(b.SetNumber("y", 2));
  EXPECT_EQ(a.ToJson(), R"({"x":1,"y":2})");
  EXPECT_TRUE(a.Clear());
  EXPECT_EQ(b.ToJson(), "{}");

  ASSERT_TRUE(a.Parse("[1]"));
  EXPECT_EQ(b.ToJson(), "{}");  // the parse gave `a` a value of its own
  EXPECT_EQ(a.ToJson(), "[1]");

  a.Destroy();
  EXPECT_EQ(a.ToJson(), "");
  EXPECT_FALSE(a.Parse("[1]"));
  EXPECT_EQ(a.GetCount(""), 0);
  EXPECT_FALSE(a.SetValue("x", "1"));
  EXPECT_EQ(a.TypeOf(""), JsonDocument::kTypeUnreachable);
  EXPECT_EQ(a.GetDocument("").ToJson(), "");
  EXPECT_EQ(b.ToJson(), "{}");
  EXPECT_EQ(b.GetEngine(), nullptr);
}

}  // namespace
