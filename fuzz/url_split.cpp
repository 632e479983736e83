// URLs from the input through both ways of cutting out the host, the port and the path:
// the host is lower-case, has no slash, loses exactly its ":port" without keepPort and
// keeps at most the labels asked for; the path is "/" or a tail of the URL from a slash.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "http/text_cutting.h"
#include "http/text_trim.h"
#include "http/url_split.h"

namespace {

size_t DotsBeforeLast(std::string_view host) {
  size_t dots = 0;
  for (size_t i = 0; i + 1 < host.size(); ++i) dots += host[i] == '.';
  return dots;
}

// Dots that begin a character: the lead byte of a double-byte character hides the byte
// after it, dot or not.
size_t CharacterDots(std::string_view host) {
  size_t dots = 0;
  for (int at = FindTextForward(host, "."); at >= 1; at = FindTextForward(host, ".", at + 1)) {
    ++dots;
  }
  return dots;
}

void CheckHost(std::string_view url, bool drop, std::optional<int> labels) {
  const Text withPort = UrlHost(url, drop, true, labels);
  const Text host = UrlHost(url, drop, false, labels);
  // Without keepPort the host is the same text cut at its first colon.
  if (!withPort.starts_with(host)) std::abort();
  if (host.size() < withPort.size() && withPort[host.size()] != ':') std::abort();
  if (FindTextForward(host, ":") >= 1) std::abort();
  if (FindTextForward(withPort, "/") >= 1) std::abort();
  if (LowerAscii(withPort) != withPort) std::abort();
  if (labels) {
    const int64_t keep = static_cast<int64_t>(*labels < 0 ? 0 : *labels) + (drop ? 1 : 2);
    if (static_cast<int64_t>(DotsBeforeLast(withPort)) >= keep) std::abort();
  } else {
    if (LowerAscii(url).find(withPort) == std::string::npos) std::abort();
    if (drop && CharacterDots(withPort) > 1) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const std::string_view url(reinterpret_cast<const char*>(data + 2), size - 2);
  const bool drop = data[0] & 1;
  // The label count: small positive and negative numbers and both ends of the range.
  const int labels = data[1] == 0x7F ? INT_MAX : data[1] == 0x80 ? INT_MIN
                                               : static_cast<int>(static_cast<int8_t>(data[1]));
  CheckHost(url, drop, std::nullopt);
  CheckHost(url, drop, labels);

  const int port = UrlPort(url);
  if (FindTextForward(UrlHost(url, false, true), ":") < 1) {
    const bool https = LowerAscii(url.substr(0, 5)) == "https";
    if (port != (https ? 443 : 80)) std::abort();
  }

  const Text path = UrlPath(url);
  if (path.empty() || path[0] != '/') std::abort();
  if (path != "/" && !url.ends_with(path)) std::abort();
  return 0;
}
