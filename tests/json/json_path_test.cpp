// Path queries and edits of JsonDocument.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/json_document.h"
#include "tests/json/gbk.h"

namespace {

// Marks the calling test failed on a bad parse but returns the document anyway, so later checks
// report its empty results.
JsonDocument Parsed(const std::string& text) {
  JsonDocument doc;
  EXPECT_TRUE(doc.Parse(text)) << text;
  return doc;
}

// Dotted and quoted-bracket steps mix freely, and a missing member at any step gives empty text
// rather than an error. The escaped ampersand in the nickname comes out as &.
TEST(JsonPath, WorkflowReadsADetailAnswer) {
  JsonDocument doc = Parsed(Gbk(R"({"status_code":0,"aweme_detail":{"aweme_id":"7301234567890123456",
    "desc":"视频","create_time":1700000123,"author":{"uid":"1","nickname":"小明\u0026朋友",
    "sec_uid":"MS4wLjABAAAA_x-Y","avatar":{"url_list":["https://p3.example/a.jpeg?x=1\u0026y=2"]}}}})"));
  EXPECT_EQ(doc.GetText("['aweme_detail'].author['sec_uid']"), "MS4wLjABAAAA_x-Y");
  EXPECT_EQ(doc.GetText("['aweme_detail']['create_time']"), "1700000123");
  EXPECT_EQ(doc.GetText("['aweme_detail'].author.nickname"), Gbk("小明&朋友"));
  EXPECT_EQ(doc.GetText("['aweme_detail'].author.missing"), "");
  EXPECT_EQ(doc.GetText("['aweme_detail'].missing.nickname"), "");
  EXPECT_TRUE(doc.Clear());
  EXPECT_EQ(doc.GetText("['aweme_detail'].author['sec_uid']"), "");
}

// The cursor is below 1e21, so it comes out in plain digits. Index 2 of a two-element list and [0]
// of an empty list both give empty text.
TEST(JsonPath, WorkflowReadsAListingAnswer) {
  JsonDocument doc = Parsed(R"({"has_more":1,"max_cursor":1699999999000,"aweme_list":[
    {"aweme_id":"7301","desc":"one","create_time":1700000001,
     "video":{"play_addr":{"uri":"v1","url_list":["https://v.example/1?a=1&b=2","https://v2.example/1"]}}},
    {"aweme_id":"7302","desc":"","create_time":1700000002,
     "video":{"play_addr":{"url_list":[]}}}]})");
  ASSERT_EQ(doc.GetCount("['aweme_list']"), 2);
  EXPECT_EQ(doc.GetText("['aweme_list'][0]['aweme_id']"), "7301");
  EXPECT_EQ(doc.GetText("['aweme_list'][0].video['play_addr']['url_list'][0]"),
            "https://v.example/1?a=1&b=2");
  EXPECT_EQ(doc.GetText("['aweme_list'][0].desc"), "one");
  EXPECT_EQ(doc.GetText("['aweme_list'][1]['create_time']"), "1700000002");
  EXPECT_EQ(doc.GetText("['aweme_list'][1].video['play_addr']['url_list'][0]"), "");
  EXPECT_EQ(doc.GetText("['aweme_list'][2]['aweme_id']"), "");
  EXPECT_EQ(doc.GetText("max_cursor"), "1699999999000");
}

// Only a real array reports its length. An object with a length member, a string or a number gives
// 0, and so do a failed parse and a document holding null.
TEST(JsonPath, CountIsTheArrayLengthAndZeroForEverythingElse) {
  struct Case {
    const char* json;
    int count;
  } cases[] = {
      {R"({"aweme_list":[{},{},{}]})", 3},
      {R"({"aweme_list":[]})", 0},
      {R"({})", 0},
      {R"({"aweme_list":null})", 0},
      {R"({"aweme_list":{"0":1,"length":5}})", 0},
      {R"({"aweme_list":"abc"})", 0},
      {R"({"aweme_list":7})", 0},
      {R"([1,2)", 0},
      {R"(null)", 0},
  };
  for (const Case& c : cases) {
    JsonDocument doc;
    doc.Parse(c.json);
    EXPECT_EQ(doc.GetCount("['aweme_list']"), c.count) << c.json;
  }
}

// A null member and a missing one share the code 0 with Exists false. Stepping through a missing
// or null parent, or a path containing a space, gives -1. Exists is true exactly where the code is
// above 0, and s.length counts as missing.
TEST(JsonPath, TypeOfAndExists) {
  JsonDocument doc = Parsed(
      R"({"s":"","n":0,"f":false,"t":true,"z":null,"a":[],"o":{},"d":{"x":1}})");
  struct Case {
    const char* path;
    int type;
    bool exists;
  } cases[] = {
      {"s", 6, true},          {"n", 2, true},       {"f", 1, true},
      {"t", 1, true},          {"z", 0, false},      {"a", 5, true},
      {"o", 4, true},          {"", 4, true},        {"missing", 0, false},
      {"missing.x", -1, false}, {"z.x", -1, false},  {"d.x", 2, true},
      {"['d']['x']", 2, true},  {"s.length", 0, false}, {"a b", -1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(doc.TypeOf(c.path), c.type) << c.path;
    EXPECT_EQ(doc.Exists(c.path), c.exists) << c.path;
  }
}

// GetText follows String(): arrays join with commas at every depth, null and empty arrays give
// nothing, and objects give [object Object]. In m, [2,[3,[]]] flattens to 2,3 followed by an empty
// field. A missing path gives empty text in the JSON forms too, not null.
TEST(JsonPath, TextAndJsonForms) {
  JsonDocument doc = Parsed(
      R"({"z":null,"a":[1,2],"m":[1,null,[2,[3,[]]],{},"x",true,0.5],"o":{"k":1},"b":false,"s":"t"})");
  struct Case {
    const char* path;
    const char* text;
    const char* json;
  } cases[] = {
      {"z", "", "null"},
      {"a", "1,2", "[1,2]"},
      {"m", "1,,2,3,,[object Object],x,true,0.5", R"([1,null,[2,[3,[]]],{},"x",true,0.5])"},
      {"o", "[object Object]", R"({"k":1})"},
      {"b", "false", "false"},
      {"s", "t", "\"t\""},
      {"missing", "", ""},
      {"missing.deeper", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(doc.GetText(c.path), c.text) << c.path;
    EXPECT_EQ(doc.GetText(c.path, true), c.json) << c.path;
    EXPECT_EQ(doc.GetJson(c.path), c.json) << c.path;
  }
  // The index comes first and the array path second; an index past the end or a missing array
  // gives empty text.
  EXPECT_EQ(doc.GetElementText(1, "a"), "2");
  EXPECT_EQ(doc.GetElementText(4, "m"), "x");
  EXPECT_EQ(doc.GetElementText(2, "m", true), "[2,[3,[]]]");
  EXPECT_EQ(doc.GetElementText(9, "m"), "");
  EXPECT_EQ(doc.GetElementText(0, "missing"), "");
}

// Converts as Number() would for null, true and numeric strings, giving 0, 1 and 42, and gives 0
// where that would be NaN, as for 4x, or for a missing path.
TEST(JsonPath, NumbersInAndOut) {
  JsonDocument doc = Parsed(R"({"n":12.5,"z":null,"t":true,"s":"42","w":"4x"})");
  EXPECT_EQ(doc.GetNumber("n"), 12.5);
  EXPECT_EQ(doc.GetNumber("z"), 0);
  EXPECT_EQ(doc.GetNumber("missing"), 0);
  EXPECT_EQ(doc.GetNumber("missing.x"), 0);
  EXPECT_EQ(doc.GetNumber("t"), 1);
  EXPECT_EQ(doc.GetNumber("s"), 42);
  EXPECT_EQ(doc.GetNumber("w"), 0);
  EXPECT_TRUE(doc.SetNumber("n", 0));
  // New members are appended in call order; 1e21 serialises with an explicit exponent sign, and a
  // quoted bracket step allows a name with a space.
  EXPECT_TRUE(doc.SetNumber("k", 1e21));
  EXPECT_TRUE(doc.SetNumber("['a b']", -0.25));
  EXPECT_FALSE(doc.SetNumber("missing.x", 1));
  EXPECT_EQ(doc.ToJson(), R"({"n":0,"z":null,"t":true,"s":"42","w":"4x","k":1e+21,"a b":-0.25})");
}

// Without the code flag the text is stored byte for byte. The serialiser escapes the quotes, CR
// and LF, but leaves each backslash single.
TEST(JsonPath, PlainSetValueStoresTheTextExactly) {
  JsonDocument doc;
  const std::string text = "it's \"q\"\r\nline\\end \\u0041";
  ASSERT_TRUE(doc.SetValue("v", text));
  EXPECT_EQ(doc.GetText("v"), text);
  // The backslash reaches the JSON single, so a stored escape is written as it stands.
  EXPECT_EQ(doc.ToJson(), "{\"v\":\"it's \\\"q\\\"\\r\\nline\\end \\u0041\"}");

  // Read back through a document of its own, that backslash is read as an escape.
  ASSERT_TRUE(doc.SetValue("u", "\\u0041\\u4e2d"));
  EXPECT_EQ(doc.GetDocument("u").GetText(""), "A\xD6\xD0");
  // A backslash sequence that is no escape makes that document fail.
  EXPECT_EQ(doc.GetDocument("v").ToJson(), "null");

  // A GBK character whose trail byte is a backslash is not a backslash.
  const std::string gbkTrail = "\x95\x5C";  // one Chinese character
  ASSERT_TRUE(doc.SetValue("g", gbkTrail));
  EXPECT_EQ(doc.GetText("g"), gbkTrail);
  // The trail byte stays single in the JSON, so the character is not split into a lead byte and an
  // escaped backslash.
  EXPECT_EQ(doc.GetJson("g"), "\"" + gbkTrail + "\"");
}

// With the code flag, an object merged into an object updates existing members in place and
// appends new ones, so b goes last. Nested objects merge recursively, arrays are appended to (arr
// becomes [1,2,3]), and members of other types are replaced. A non-object target is replaced
// outright, and empty code acts as an empty object.
TEST(JsonPath, CodeSetValueMergesIntoObjectsAndReplacesElsewhere) {
  JsonDocument doc = Parsed(R"({"o":{"a":1,"n":{"x":1},"arr":[1],"s":"t"},"s":"str"})");
  ASSERT_TRUE(doc.SetValue("o", R"({"b":2,"a":5,"n":{"y":2},"arr":[2,3],"s":{"deep":1}})", true));
  EXPECT_EQ(doc.GetJson("o"), R"({"a":5,"n":{"x":1,"y":2},"arr":[1,2,3],"s":{"deep":1},"b":2})");

  EXPECT_TRUE(doc.SetValue("s", "[1]", true));
  EXPECT_EQ(doc.GetJson("s"), "[1]");
  EXPECT_TRUE(doc.SetValue("new", R"({"k":[true]})", true));
  EXPECT_EQ(doc.GetJson("new"), R"({"k":[true]})");
  EXPECT_TRUE(doc.SetValue("empty", "", true));
  EXPECT_EQ(doc.GetJson("empty"), "{}");
  EXPECT_TRUE(doc.SetValue("o", "", true));  // merging {} changes nothing
  EXPECT_EQ(doc.GetJson("o"), R"({"a":5,"n":{"x":1,"y":2},"arr":[1,2,3],"s":{"deep":1},"b":2})");

  // Code that is not JSON stores nothing.
  EXPECT_FALSE(doc.SetValue("s", "[1,", true));
  EXPECT_FALSE(doc.SetValue("s", "alert(1)", true));
  EXPECT_EQ(doc.GetJson("s"), "[1]");

  // Merging into the root object.
  EXPECT_TRUE(doc.SetValue("", R"({"root":1})", true));
  EXPECT_EQ(doc.GetText("root"), "1");
}

// Members merge in order, and the merge stops at the first null target that meets a value with
// members. Here c is added, a stays null and d is never reached; the call returns false without
// undoing c.
TEST(JsonPath, MergeStopsAtANullMemberKeepingWhatItMerged) {
  JsonDocument doc = Parsed(R"({"o":{"a":null,"b":1}})");
  EXPECT_FALSE(doc.SetValue("o", R"({"c":1,"a":{"x":1},"d":2})", true));
  EXPECT_EQ(doc.GetJson("o"), R"({"a":null,"b":1,"c":1})");
  // A null member meeting a value without members is no obstacle.
  EXPECT_TRUE(doc.SetValue("o", R"({"a":5,"e":[]})", true));
  EXPECT_EQ(doc.GetJson("o"), R"({"a":null,"b":1,"c":1,"e":[]})");
}

// The text is parsed as JSON and stored without merging. Empty text stores undefined, which ToJson
// omits and TypeOf reports as 0. An unquoted key or a missing parent fails.
TEST(JsonPath, SetCodeStoresParsedJson) {
  JsonDocument doc;
  EXPECT_TRUE(doc.SetCode("a", R"({"x":[1,"y"]})"));
  EXPECT_TRUE(doc.SetCode("a.x", "\"s\""));
  EXPECT_EQ(doc.ToJson(), R"({"a":{"x":"s"}})");
  EXPECT_TRUE(doc.SetCode("a.x", ""));  // undefined: the member is left out of JSON
  EXPECT_EQ(doc.ToJson(), R"({"a":{}})");
  EXPECT_EQ(doc.TypeOf("a.x"), 0);
  EXPECT_FALSE(doc.SetCode("a", "{x:1}"));
  EXPECT_FALSE(doc.SetCode("nope.x", "1"));
}

// Adding to an object replaces it with a one-element array. The third argument parses the element
// as JSON and the fourth puts it first. A missing member becomes a new array. Bad JSON or a
// missing parent fails, leaving arr at three elements.
TEST(JsonPath, AddElement) {
  JsonDocument doc = Parsed(R"({"o":{"a":1},"arr":[1]})");
  EXPECT_TRUE(doc.AddElement("x", "o"));
  EXPECT_EQ(doc.GetJson("o"), R"(["x"])");
  EXPECT_TRUE(doc.AddElement("0", "arr", false, true));
  EXPECT_TRUE(doc.AddElement(R"({"k":null})", "arr", true));
  EXPECT_EQ(doc.GetJson("arr"), R"(["0",1,{"k":null}])");
  EXPECT_TRUE(doc.AddElement("it's\n\\", "fresh"));  // plain text is stored exactly
  EXPECT_EQ(doc.GetJson("fresh"), R"(["it's\n\\"])");
  EXPECT_FALSE(doc.AddElement("{", "arr", true));
  EXPECT_FALSE(doc.AddElement("x", "nope.deeper"));
  EXPECT_EQ(doc.GetCount("arr"), 3);
}

// Writing past the end fills the gap with holes, written as null in JSON and as empty fields in
// text, so four slots read a,,,2. On an object the index becomes a member named by its digits,
// readable as o[2]. Negative indexes, strings and missing paths fail.
TEST(JsonPath, SetElement) {
  JsonDocument doc = Parsed(R"({"arr":[1],"o":{},"s":"str"})");
  EXPECT_TRUE(doc.SetElement(0, "arr", "a"));
  EXPECT_TRUE(doc.SetElement(3, "arr", "[2]", true));
  EXPECT_EQ(doc.GetJson("arr"), R"(["a",null,null,[2]])");
  EXPECT_EQ(doc.GetText("arr"), "a,,,2");
  EXPECT_EQ(doc.GetCount("arr"), 4);
  EXPECT_TRUE(doc.SetElement(2, "o", "two"));
  EXPECT_EQ(doc.GetJson("o"), R"({"2":"two"})");
  EXPECT_EQ(doc.GetText("o[2]"), "two");
  EXPECT_FALSE(doc.SetElement(0, "missing", "x"));
  EXPECT_FALSE(doc.SetElement(0, "s", "x"));
  EXPECT_FALSE(doc.SetElement(-1, "arr", "x"));
  EXPECT_FALSE(doc.SetElement(2000000000, "arr", "x"));  // would be two billion holes
  EXPECT_EQ(doc.GetCount("arr"), 4);
}

// RemoveElement splices and -1 counts from the end: removing 1 from [1,2,3,4] gives [1,3,4], then
// -1 drops the 4. Remove succeeds for an absent member of a present object but fails for a missing
// parent or the root.
TEST(JsonPath, RemoveAndRemoveElement) {
  JsonDocument doc = Parsed(R"({"a":[1,2,3,4],"o":{"x":1,"y":2},"s":"t"})");
  EXPECT_TRUE(doc.RemoveElement(1, "a"));
  EXPECT_TRUE(doc.RemoveElement(-1, "a"));
  EXPECT_EQ(doc.GetJson("a"), "[1,3]");
  EXPECT_FALSE(doc.RemoveElement(5, "a"));
  EXPECT_FALSE(doc.RemoveElement(0, "o"));
  EXPECT_FALSE(doc.RemoveElement(0, "s"));

  EXPECT_TRUE(doc.Remove("o.x"));
  EXPECT_TRUE(doc.Remove("o.absent"));
  EXPECT_EQ(doc.GetJson("o"), R"({"y":2})");
  EXPECT_TRUE(doc.Remove("a[0]"));  // leaves a hole, as delete does
  EXPECT_EQ(doc.GetJson("a"), "[null,3]");
  EXPECT_EQ(doc.GetCount("a"), 2);
  EXPECT_FALSE(doc.Remove("missing.x"));
  EXPECT_FALSE(doc.Remove(""));
  EXPECT_EQ(doc.GetJson("s"), "\"t\"");
}

// The vector is emptied first, as the stale entry shows, then filled in text order; an empty name
// and one holding CR LF both come back intact. Arrays and missing paths give 0.
TEST(JsonPath, MemberNamesInOrderWithNothingLost) {
  JsonDocument doc = Parsed(R"({"o":{"b":1,"a":2},"e":{},"arr":[1],"odd":{"":1,"x\r\ny":2}})");
  std::vector<Text> names{"stale"};
  EXPECT_EQ(doc.GetMemberNames(names, "o"), 2);
  EXPECT_EQ(names, (std::vector<Text>{"b", "a"}));
  EXPECT_EQ(doc.GetMemberNames(names, "e"), 0);
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(doc.GetMemberNames(names, "arr"), 0);
  EXPECT_EQ(doc.GetMemberNames(names, "missing.x"), 0);
  EXPECT_EQ(doc.GetMemberNames(names, "odd"), 2);
  EXPECT_EQ(names, (std::vector<Text>{"", "x\r\ny"}));
  EXPECT_EQ(doc.GetMemberNames(names, ""), 4);
}

// By default only direct members that are not null, objects or arrays count. With true, nested
// objects and arrays are walked in order, so j, 7 and 8 come before last. A string path gives 2,
// and a missing path gives 0 with an empty vector.
TEST(JsonPath, AllValues) {
  JsonDocument doc = Parsed(Gbk(R"({"v":{"s":"t","n":1.5,"b":true,"z":null,"o":{"i":"j","a":[7,[8]]},"k":"last"},
    "sep":{"a":"x[2020年7月20日20时0分0秒]y","b":"z"},"tail":{"a":"x","b":""},"str":"ab"})"));
  std::vector<Text> values{"stale"};
  EXPECT_EQ(doc.GetAllValues(values, "v"), 4);
  EXPECT_EQ(values, (std::vector<Text>{"t", "1.5", "true", "last"}));
  EXPECT_EQ(doc.GetAllValues(values, "v", true), 7);
  EXPECT_EQ(values, (std::vector<Text>{"t", "1.5", "true", "j", "7", "8", "last"}));
  // The values travel joined by the separator, so one holding it comes back in pieces
  // and an empty last value is lost.
  EXPECT_EQ(doc.GetAllValues(values, "sep"), 3);
  EXPECT_EQ(doc.GetAllValues(values, "tail"), 1);
  EXPECT_EQ(doc.GetAllValues(values, "str"), 2);
  EXPECT_EQ(doc.GetAllValues(values, "missing"), 0);
  EXPECT_TRUE(values.empty());
  EXPECT_EQ(doc.GetAllValues(values, "missing.x"), 0);
}

// GetElementDocument and GetDocument return independent documents, so changing item leaves doc
// alone. A scalar comes back as a document whose root text is that scalar; a missing path or index
// gives one that serialises as empty text.
TEST(JsonPath, DocumentsTakenOutAreIndependent) {
  JsonDocument doc = Parsed(R"({"list":[{"id":"1"},{"id":"2"}],"n":5})");
  JsonDocument item = doc.GetElementDocument(1, "list");
  EXPECT_EQ(item.GetText("id"), "2");
  EXPECT_TRUE(item.SetValue("id", "changed"));
  EXPECT_EQ(doc.GetText("list[1].id"), "2");
  JsonDocument list = doc.GetDocument("list");
  EXPECT_EQ(list.GetCount(""), 2);
  EXPECT_EQ(doc.GetDocument("n").GetText(""), "5");
  EXPECT_EQ(doc.GetDocument("missing").ToJson(), "");
  EXPECT_EQ(doc.GetElementDocument(7, "list").ToJson(), "");
}

// ResolvePath rewrites its argument and reports whether the result exists. A path that is not a
// present absolute da path gets da prepended, after a dot before a name or directly before a
// bracket. data counts as relative, and an absent absolute path is prefixed again.
TEST(JsonPath, ResolvePathPrefixesTheRootName) {
  JsonDocument doc = Parsed(R"({"a":{"b":1},"data":2,"list":[3]})");
  struct Case {
    const char* path;
    const char* resolved;
    bool found;
  } cases[] = {
      {"", "da", true},
      {"a", "da.a", true},
      {"a.b", "da.a.b", true},
      {"['a']", "da['a']", true},
      {"data", "da.data", true},      // begins with the root's letters, still relative
      {"da", "da", true},
      {"da.a", "da.a", true},         // absolute and present: unchanged
      {"da['list'][0]", "da['list'][0]", true},
      {"da.missing", "da.da.missing", false},  // absolute but missing: prefixed twice
      {"missing", "da.missing", false},
      {"[0]", "da[0]", false},
  };
  for (const Case& c : cases) {
    Text path = c.path;
    EXPECT_EQ(doc.ResolvePath(path), c.found) << c.path;
    EXPECT_EQ(path, c.resolved) << c.path;
  }
  // Every operation on the doubled path fails, SetValue included.
  EXPECT_FALSE(doc.SetValue("da.missing", "x"));
  EXPECT_EQ(doc.GetText("da.missing"), "");
  EXPECT_EQ(doc.TypeOf("da.missing"), -1);
  EXPECT_EQ(doc.GetText("da.a.b"), "1");
  // The failed SetValue on the doubled path left the document exactly as parsed.
  EXPECT_EQ(doc.ToJson(), R"({"a":{"b":1},"data":2,"list":[3]})");
}

// Each path uses syntax the accessors reject: a space, an unclosed or double-quoted bracket, a
// negative, leading-zero or oversized index, an empty or digit-led name, a call, a trailing space
// or a semicolon. Every accessor treats these as unreachable and leaves the document unchanged.
TEST(JsonPath, OtherSyntaxBehavesAsUnreachable) {
  JsonDocument doc = Parsed(R"({"a":{"x":1},"l":[1,2]})");
  const char* paths[] = {"a x", "a['x]", "a[\"x\"]", "l[-1]", "a.", "1a", "l[01]", "a..x",
                         "a['x\\'']", "a[x]", "a.x()", "a['x'] ", "l[1", "l[99999999999999999]",
                         "a;da=1", ".a"};
  for (const char* p : paths) {
    EXPECT_EQ(doc.TypeOf(p), -1) << p;
    EXPECT_EQ(doc.GetText(p), "") << p;
    EXPECT_FALSE(doc.SetValue(p, "v")) << p;
    EXPECT_FALSE(doc.Exists(p)) << p;
  }
  EXPECT_EQ(doc.ToJson(), R"({"a":{"x":1},"l":[1,2]})");
  // What the accessors do allow: indexes on objects and quoted indexes on arrays.
  EXPECT_EQ(doc.GetText("l['1']"), "2");
  EXPECT_EQ(doc.GetText("['l'][0]"), "1");
}

}  // namespace
