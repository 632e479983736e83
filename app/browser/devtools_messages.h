#pragma once
// The messages of the DevTools protocol as they travel over the browser's pipe: JSON texts,
// each ended by a NUL byte. What comes from the browser is cut into messages here and read
// into values; what goes to it is written here. Nothing of this trusts the browser's side:
// a message that is no JSON, too long, or answers nothing asked is a value that says so,
// never a crash.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/text_types.h"
#include "json/json_document.h"

// The longest message read whole: a page's answer body comes inside one, and the service's
// listing answers are a few hundred KB. A longer one is dropped as it arrives.
inline constexpr std::size_t kMostDevToolsMessageBytes = 32u << 20;

// Cuts the bytes read from the pipe into messages. One that grows past the bound is not
// kept: only its head, so the command it answers can be told.
class DevToolsFrames {
 public:
  struct Frame {
    std::string text;       // the message, UTF-8 (its head only when tooLong)
    bool tooLong = false;
  };

  explicit DevToolsFrames(std::size_t mostBytes = kMostDevToolsMessageBytes)
      : mostBytes_(mostBytes) {}

  // Takes bytes as they came and appends every message they complete to `out`.
  void Take(std::string_view bytes, std::vector<Frame>& out);

 private:
  static constexpr std::size_t kHeadBytes = 64;

  const std::size_t mostBytes_;
  std::string pending_;
  bool dropping_ = false;  // the message under way outgrew the bound
};

// One message of the browser, read.
struct DevToolsMessage {
  std::int64_t id = 0;  // the command it answers; 0 for an event
  Text method;          // the event's name; empty for an answer
  Text sessionId;       // the page's session it belongs to; empty for the browser's own
  bool failed = false;  // an answer with "error" instead of "result"
  Text error;           // the error's message, when failed
  // The whole message; its "result" (an answer's) or "params" (an event's) are read through
  // the members below.
  JsonDocument document;

  // A member of the result or params, by its path there ("targetId", "response.url").
  Text Field(std::string_view path) const { return document.GetText(Path(path)); }
  double Number(std::string_view path) const { return document.GetNumber(Path(path)); }
  int32_t TypeOf(std::string_view path) const { return document.TypeOf(Path(path)); }
  int32_t Count(std::string_view path) const { return document.GetCount(Path(path)); }

 private:
  std::string Path(std::string_view path) const {
    return std::string(id != 0 ? "result" : "params") + (path.empty() ? "" : ".") + std::string(path);
  }
};

// Reads a message (UTF-8 JSON); false for a text that is no object with a positive integer
// "id" or a named "method".
bool ReadDevToolsMessage(std::string_view text, DevToolsMessage& out);

// The id of the command a message answers, from the head of its text, as the browser writes
// answers ({"id":N,...}); 0 when the head does not start so.
std::int64_t LeadingAnswerId(std::string_view head);

// A command as its text for the pipe, NUL included. params: JSON of an object (UTF-8).
std::string DevToolsCommandText(std::int64_t id, std::string_view method,
                                std::string_view params, std::string_view sessionId);

// A JSON string of UTF-8 text, quotes included: what goes into a command's params.
std::string JsonString(std::string_view utf8);
