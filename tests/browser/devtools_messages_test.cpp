// The pipe's messages: cut at their NUL bytes however the bytes arrive, read into values, and
// anything that is no message of the protocol a value that says so.

#include "app/browser/devtools_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

std::vector<DevToolsFrames::Frame> TakeAll(DevToolsFrames& frames, const std::vector<std::string>& chunks) {
  std::vector<DevToolsFrames::Frame> out;
  for (const std::string& chunk : chunks) frames.Take(chunk, out);
  return out;
}

TEST(DevToolsFramesTest, MessagesAreCutAtTheirEndsHoweverTheBytesArrive) {
  const struct {
    std::vector<std::string> chunks;
    std::vector<std::string> messages;
  } cases[] = {
      {{"{\"id\":1}\0"s}, {"{\"id\":1}"}},
      {{"{\"id\""s, ":1}\0{\"id\":2"s, "}\0"s}, {"{\"id\":1}", "{\"id\":2}"}},
      {{"a\0b\0c"s, "\0"s}, {"a", "b", "c"}},
      {{"\0\0"s}, {"", ""}},
      {{"no end yet"}, {}},
  };
  for (const auto& c : cases) {
    DevToolsFrames frames;
    std::vector<std::string> got;
    for (const auto& frame : TakeAll(frames, c.chunks)) {
      EXPECT_FALSE(frame.tooLong);
      got.push_back(frame.text);
    }
    EXPECT_EQ(got, c.messages);
  }
}

TEST(DevToolsFramesTest, MessageOverTheBoundKeepsOnlyItsHeadAndTheNextIsWhole) {
  DevToolsFrames frames(100);
  const std::string huge = "{\"id\":42,\"result\":{\"body\":\"" + std::string(500, 'x') + "\"}}";
  // In pieces, as a socket hands it over.
  const auto out = TakeAll(frames, {huge.substr(0, 30), huge.substr(30, 200), huge.substr(230) + "\0"s,
                                    "{\"id\":43}\0"s});
  ASSERT_EQ(out.size(), 2u);
  EXPECT_TRUE(out[0].tooLong);
  EXPECT_LE(out[0].text.size(), 64u);
  EXPECT_EQ(LeadingAnswerId(out[0].text), 42);
  EXPECT_FALSE(out[1].tooLong);
  EXPECT_EQ(out[1].text, "{\"id\":43}");
}

TEST(DevToolsMessageTest, AnswersEventsAndErrorsAreRead) {
  DevToolsMessage m;
  ASSERT_TRUE(ReadDevToolsMessage(R"({"id":7,"result":{"targetId":"T1","n":3}})", m));
  EXPECT_EQ(m.id, 7);
  EXPECT_FALSE(m.failed);
  EXPECT_EQ(m.Field("targetId"), "T1");
  EXPECT_EQ(m.Number("n"), 3);

  ASSERT_TRUE(ReadDevToolsMessage(
      R"({"method":"Network.loadingFinished","params":{"requestId":"9.1"},"sessionId":"S"})", m));
  EXPECT_EQ(m.id, 0);
  EXPECT_EQ(m.method, "Network.loadingFinished");
  EXPECT_EQ(m.sessionId, "S");
  EXPECT_EQ(m.Field("requestId"), "9.1");

  ASSERT_TRUE(ReadDevToolsMessage(R"({"id":8,"error":{"code":-32000,"message":"No target"}})", m));
  EXPECT_TRUE(m.failed);
  EXPECT_EQ(m.error, "No target");
}

TEST(DevToolsMessageTest, TextsThatAreNoMessageOfTheProtocolAreRefused) {
  for (const char* text : {"", "not json", "[1,2]", "\"text\"", "{}", R"({"id":0})", R"({"id":-3})",
                           R"({"id":1.5})", R"({"id":1e300})", R"({"id":"7"})", R"({"method":7})",
                           R"({"id":1,"result":)", "{\"method\":\"a\"", "null", R"({"method":""})"}) {
    DevToolsMessage m;
    EXPECT_FALSE(ReadDevToolsMessage(text, m)) << text;
  }
}

TEST(DevToolsMessageTest, AnAnswersIdIsToldFromItsHeadAlone) {
  const struct {
    const char* head;
    std::int64_t id;
  } cases[] = {
      {R"({"id":12,"result":{)", 12},
      {R"({"id":12})", 12},
      {R"({"id":12)", 0},  // the digits may go on past the head
      {R"({"method":"x","id":12,)", 0},
      {R"({ "id":12,)", 0},
      {R"({"id":,)", 0},
      {R"({"id":99999999999999999999,)", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(LeadingAnswerId(c.head), c.id) << c.head;
}

TEST(DevToolsMessageTest, CommandsAreOneJsonTextEndedByNul) {
  EXPECT_EQ(DevToolsCommandText(3, "Page.navigate", R"({"url":"https://a/"})", "S1"),
            "{\"id\":3,\"method\":\"Page.navigate\",\"params\":{\"url\":\"https://a/\"},\"sessionId\":\"S1\"}\0"s);
  EXPECT_EQ(DevToolsCommandText(4, "Browser.getVersion", "", ""),
            "{\"id\":4,\"method\":\"Browser.getVersion\",\"params\":{}}\0"s);
  // Whatever a text holds, it stays inside its string: quotes, backslashes, control bytes.
  EXPECT_EQ(JsonString("a\"b\\c\n\r\x01\x7f 中"), "\"a\\\"b\\\\c\\u000a\\u000d\\u0001\\u007f 中\"");
  DevToolsMessage m;
  const std::string hostile = "x\"}, \"sessionId\":\"other\0";
  ASSERT_TRUE(ReadDevToolsMessage("{\"method\":\"m\",\"params\":{\"v\":" + JsonString(hostile) + "}}", m));
  EXPECT_EQ(m.sessionId, "");
}

}  // namespace
