/*
 * Tests ConvertCharset, which turns a Bytes buffer from one character set into another and is
 * checked here through BytesOf and StringOf. An empty source or target name takes the default that
 * the first case's label names: UTF-8 to GBK. The cases cover start offsets, unknown set names,
 * byte-order marks, iconv-only sets and bad input. The last test checks that threads converting at
 * the same time each get what a lone thread gets.
 */
#include "fields/charset.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// An empty startOffset passes no offset. The cases show that a negative offset acts as 0 and that
// an offset past the end gives empty output.
struct ConvertCase {
  const char* what;
  std::string input;
  std::string from;
  std::string to;
  std::optional<int32_t> startOffset;
  std::string expected;
};

// An unknown source or target set gives empty output instead of failing. The UTF-8 to UTF-8 case
// shows that the conversion still goes through the local code page, so a character GBK lacks comes
// out as "?".
TEST(ConvertCharsetTest, ConvertsAsDescribed) {
  const std::vector<ConvertCase> cases = {
      {"defaults: UTF-8 to GBK", "\xE4\xB8\xAD\xE6\x96\x87", "", "", {}, "\xD6\xD0\xCE\xC4"},
      {"start offset", "\xE4\xB8\xAD\xE6\x96\x87", "", "", 2, "\xCE\xC4"},
      {"start offset 0", "ab", "", "", 0, "ab"},
      {"start offset past the end", "ab", "", "", 5, ""},
      {"negative start offset", "ab", "", "", -3, "ab"},
      {"empty input", "", "", "", {}, ""},
      {"character GBK lacks", "a\xE0\xB8\x81z", "", "", {}, "a?z"},
      {"character outside the BMP is one ?", "\xF0\x9F\x98\x80!", "", "", {}, "?!"},
      {"ends at the first NUL", std::string("ab\0c", 4), "", "", {}, "ab"},
      {"euro sign is byte 80", "\xE2\x82\xAC", "", "", {}, "\x80"},
      {"private use area to user-defined GBK", "\xEE\x80\x80\xEE\x88\xB4", "", "", {},
       "\xAA\xA1\xF8\xA1"},
      {"byte-order mark is not content", "\xEF\xBB\xBF" "a", "", "", {}, "a"},
      {"named explicitly, any case", "\xE4\xB8\xAD", "utf-8", "gbk", {}, "\xD6\xD0"},
      {"CP936 is GBK", "\xE4\xB8\xAD", "UTF-8", "CP936", {}, "\xD6\xD0"},
      {"GBK to UTF-8", "\xD6\xD0" "a\x80", "GBK", "UTF-8", {}, "\xE4\xB8\xAD" "a\xE2\x82\xAC"},
      {"through the local code page: U+0E01 is lost to UTF-8 too", "\xE0\xB8\x81", "UTF-8",
       "UTF-8", {}, "?"},
      {"iconv target", "\xE4\xB8\xAD" "a", "UTF-8", "UTF-16LE", {}, std::string("\x2D\x4E\x61\x00", 4)},
      {"iconv target lacking a character", "\xC3\xA9\xE4\xB8\xAD", "UTF-8", "ISO-8859-1", {},
       "\xE9?"},
      {"iconv source", std::string("\x2D\x4E\x61\x00", 4), "UTF-16LE", "", {}, "\xD6\xD0" "a"},
      {"stateful target is ended", "\xE4\xB8\xAD", "UTF-8", "ISO-2022-JP", {},
       "\x1B$BCf\x1B(B"},
      {"unknown source character set", "abc", "NO-SUCH-SET", "", {}, ""},
      {"unknown target character set", "abc", "", "NO-SUCH-SET", {}, ""},
  };
  // c.what names the failing case, because the expected strings are raw bytes.
  for (const auto& c : cases) {
    EXPECT_EQ(StringOf(ConvertCharset(BytesOf(c.input), c.from, c.to, c.startOffset)),
              c.expected)
        << c.what;
  }
}

// Bad input never stops the conversion: each bad sequence is one "?".
TEST(ConvertCharsetTest, BadInputBecomesOneQuestionMarkPerSequence) {
  // The counts of "?" show how bad input is split. A cut-off sequence gives a single "?", but an
  // overlong form, an encoded surrogate or a value above U+10FFFF gives one "?" per byte.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a\xFF" "b", "a?b"},
      {"\x80", "?"},                        // lone continuation byte
      {"\xE4\xB8" "a", "?a"},               // cut-off sequence followed by more text
      {"a\xE4\xB8", "a?"},                  // cut-off sequence at the end
      {"\xC0\xAF", "??"},                   // overlong form
      {"\xED\xA0\x80", "???"},              // encoded surrogate
      {"\xF4\x90\x80\x80", "????"},         // above U+10FFFF
      {"\xE4\xB8\xE6\x96\x87", "?\xCE\xC4"},  // the good character after a bad one stays
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(StringOf(ConvertCharset(BytesOf(input))), expected) << input;
  }
  // A source that iconv decodes: an odd trailing byte of UTF-16LE.
  EXPECT_EQ(StringOf(ConvertCharset(BytesOf(std::string("a\0b", 3)), "UTF-16LE")), "a?");
}

// Each of 8 threads converts its own input 20 times. i%2 and i%3 pick the set names, so thread 0
// goes from the default to UTF-16LE, thread 1 from UTF-8 to the default, and thread 3 from UTF-8
// to UTF-16LE.
TEST(ConvertCharsetTest, ThreadsConvertingAtOnceAgreeWithOneThread) {
  std::vector<Bytes> inputs;
  for (int i = 0; i < 8; ++i) {
    std::string s;
    // Each input repeats a convertible pair, ASCII with the number i*j, and the bytes used by the
    // "character GBK lacks" and "private use area" cases, 2000 times.
    for (int j = 0; j < 2000; ++j) s += "\xE4\xB8\xAD\xE6\x96\x87 text " + std::to_string(i * j) + "\xE0\xB8\x81\xEE\x80\x80";
    inputs.push_back(BytesOf(s));
  }
  std::vector<Bytes> results(inputs.size());
  std::vector<std::thread> threads;
  for (size_t i = 0; i < inputs.size(); ++i) {
    threads.emplace_back([&, i] {
      for (int round = 0; round < 20; ++round) {
        Bytes r = ConvertCharset(inputs[i], i % 2 ? "UTF-8" : "", i % 3 ? "" : "UTF-16LE");
        // Round 0 keeps its result. A later round that differs empties it, so the EXPECT_FALSE
        // below catches any disagreement between rounds.
        if (round == 0) results[i] = r;
        else if (r != results[i]) results[i].clear();
      }
    });
  }
  for (auto& t : threads) t.join();
  for (size_t i = 0; i < inputs.size(); ++i) {
    EXPECT_FALSE(results[i].empty()) << i;
    // Once all threads have joined, each kept result must also match a fresh conversion on the
    // main thread.
    EXPECT_EQ(results[i], ConvertCharset(inputs[i], i % 2 ? "UTF-8" : "", i % 3 ? "" : "UTF-16LE"))
        << i;
  }
}

}  // namespace
