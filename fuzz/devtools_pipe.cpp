// What the browser's pipe brings, from the input: the bytes cut into messages in pieces the
// input chooses, against the bound of a message read whole. Every message that ends comes out
// exactly once, whole when it fits and as its head when it does not, and a partial one at the
// end never comes out; reading any of them into a value never fails badly, and a value is an
// answer with a positive id or an event with a name. A text made into a JSON string reads
// back as itself.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/browser/devtools_messages.h"

namespace {

constexpr std::size_t kBound = 256;

// The messages a plain scan of the whole input gives, as Take must give them.
std::vector<DevToolsFrames::Frame> Reference(std::string_view bytes) {
  std::vector<DevToolsFrames::Frame> out;
  for (std::size_t end; (end = bytes.find('\0')) != std::string_view::npos;) {
    const std::string_view message = bytes.substr(0, end);
    if (message.size() > kBound) out.push_back({std::string(message.substr(0, 64)), true});
    else out.push_back({std::string(message), false});
    bytes.remove_prefix(end + 1);
  }
  return out;
}

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte sets the size of the pieces the rest arrives in.
  const std::size_t piece = 1 + data[0] % 97;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  DevToolsFrames frames(kBound);
  std::vector<DevToolsFrames::Frame> got;
  for (std::size_t at = 0; at < bytes.size(); at += piece) frames.Take(bytes.substr(at, piece), got);
  const std::vector<DevToolsFrames::Frame> expected = Reference(bytes);
  Check(got.size() == expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    Check(got[i].tooLong == expected[i].tooLong);
    Check(got[i].text == expected[i].text);
    if (got[i].tooLong) {
      Check(LeadingAnswerId(got[i].text) >= 0);
      continue;
    }
    DevToolsMessage message;
    if (ReadDevToolsMessage(got[i].text, message)) {
      Check((message.id > 0) != !message.method.empty());
      Check(!message.failed || message.id > 0);
    }
  }

  // Escaping: whatever the text, the command stays one JSON object, and plain ASCII reads
  // back exactly.
  DevToolsMessage event;
  const std::string value(bytes.substr(0, bytes.find('\0')));
  Check(ReadDevToolsMessage("{\"method\":\"m\",\"params\":{\"v\":" + JsonString(value) + "}}", event));
  bool ascii = true;
  for (char c : value) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) Check(event.Field("v") == value);
  const std::string command = DevToolsCommandText(1, value, "{}", value);
  Check(command.find('\0') == command.size() - 1);
  return 0;
}
