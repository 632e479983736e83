/*
 * Splits the NUL-ended bytes from the browser's pipe into messages, reads each into a
 * DevToolsMessage, and writes commands back in the same framing. DevToolsFrames keeps a partial
 * message in pending_ across calls to Take, so bytes may arrive cut anywhere. A message past the
 * bound keeps only a 64-byte head, which LeadingAnswerId reads for the command's id.
 * ReadDevToolsMessage accepts answers with a positive whole id or events with a non-empty method,
 * and DevToolsCommandText escapes method and session with JsonString.
 */
#include "app/browser/devtools_messages.h"

#include <cstring>

#include "fields/local_utf8.h"

void DevToolsFrames::Take(std::string_view bytes, std::vector<Frame>& out) {
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\0');
    const std::string_view piece = bytes.substr(0, end);
    if (!dropping_) {
      // Once the bound would be passed, pending_ is cut to at most kHeadBytes and dropping_ stays
      // set until the NUL, so later pieces of the same message are ignored. E.g. bound 100,
      // pending 90, piece 20: 90 is not below 64, so the kept head is 64 bytes.
      if (pending_.size() + piece.size() > mostBytes_) {
        dropping_ = true;
        // Only the head is kept: enough to tell the answer's id.
        if (pending_.size() < kHeadBytes) pending_.append(piece.substr(0, kHeadBytes - pending_.size()));
        else pending_.resize(kHeadBytes);
      } else {
        pending_.append(piece);
      }
    }
    // No NUL yet: the message goes on in the next call's bytes, and pending_ holds what came so
    // far.
    if (end == std::string_view::npos) return;
    out.push_back({std::move(pending_), dropping_});
    // The move leaves pending_ in an unspecified state; clearing it starts the next message empty.
    pending_.clear();
    dropping_ = false;
    bytes.remove_prefix(end + 1);
  }
}

namespace {

// A number that is a whole, positive id (JSON numbers are doubles: at most 2^53).
bool WholeId(double number, std::int64_t& id) {
  // The negated test also rejects NaN. 2^53 is the largest range where every integer is a double;
  // the round trip rejects fractions, e.g. 3.5 becomes 3, and 3.0 != 3.5.
  if (!(number >= 1 && number <= 9007199254740992.0)) return false;
  id = static_cast<std::int64_t>(number);
  return static_cast<double>(id) == number;
}

}  // namespace

bool ReadDevToolsMessage(std::string_view text, DevToolsMessage& out) {
  JsonDocument document;
  if (!document.Parse(Utf8ToLocal(text), true)) return false;
  if (document.TypeOf("") != JsonDocument::kTypeObject) return false;
  out = DevToolsMessage{};
  if (document.TypeOf("id") == JsonDocument::kTypeNumber) {
    // A numeric "id" that is not a whole positive id fails the whole message; it does not fall
    // back to "method".
    if (!WholeId(document.GetNumber("id"), out.id)) return false;
  } else if (document.TypeOf("method") == JsonDocument::kTypeString) {
    out.method = document.GetText("method");
    if (out.method.empty()) return false;
  } else {
    return false;
  }
  if (document.TypeOf("sessionId") == JsonDocument::kTypeString) {
    out.sessionId = document.GetText("sessionId");
  }
  // Only answers can fail: an event carrying an "error" member is not marked failed.
  if (out.id != 0 && document.TypeOf("error") == JsonDocument::kTypeObject) {
    out.failed = true;
    out.error = document.GetText("error.message");
  }
  out.document = std::move(document);
  return true;
}

std::int64_t LeadingAnswerId(std::string_view head) {
  constexpr std::string_view kStart = "{\"id\":";
  if (head.substr(0, kStart.size()) != kStart) return 0;
  std::int64_t id = 0;
  std::size_t i = kStart.size();
  for (; i < head.size() && head[i] >= '0' && head[i] <= '9'; ++i) {
    // Checked before each further digit, so id never passes 9007199254740999 and the int64 cannot
    // overflow.
    if (id > 900719925474099) return 0;  // more digits than an id holds
    id = id * 10 + (head[i] - '0');
  }
  // The id's digits must end inside the head, at a separator.
  if (i == kStart.size() || i >= head.size() || (head[i] != ',' && head[i] != '}')) return 0;
  return id;
}

std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  for (char c : utf8) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20 || u == 0x7F) {
      static const char* const kHex = "0123456789abcdef";
      out += "\\u00";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string DevToolsCommandText(std::int64_t id, std::string_view method,
                                std::string_view params, std::string_view sessionId) {
  std::string text = "{\"id\":" + std::to_string(id) + ",\"method\":" + JsonString(method) +
                     ",\"params\":" + std::string(params.empty() ? "{}" : params);
  if (!sessionId.empty()) text += ",\"sessionId\":" + JsonString(sessionId);
  text += "}";
  // The NUL ends the frame on the pipe, as Take splits incoming ones.
  text += '\0';
  return text;
}
