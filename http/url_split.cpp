/*
 * Derives host, port and path by text cutting alone. UrlHost chooses between two cutters.
 * StandardHost reads the host between the scheme and the next slash. HostByLabelCount strips both
 * schemes and keeps a chosen number of labels from the right. UrlPort and UrlPath both build on
 * UrlHost: the port comes from the text after its colon, the path from the first slash after it.
 */
#include "http/url_split.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "http/text_cutting.h"
#include "http/text_trim.h"

namespace {

Text CutBeforeColon(const Text& host) {
  const int colon = FindTextForward(host, ":");
  return colon < 1 ? host : host.substr(0, colon - 1);
}

Text StandardHost(std::string_view url, bool dropSubdomain) {
  Text lower = LowerAscii(url);
  // A trailing slash is forced so that TextBetween always finds a right marker, even for "h.com".
  if (lower.empty() || lower.back() != '/') lower.push_back('/');
  Text host;
  if (lower.rfind("https://", 0) == 0) {
    host = TextBetween(lower, "https://", "/");
  } else {
    // Not anchored: an "http://" anywhere counts, as in a query that carries another URL.
    if (FindTextForward(lower, "http://") < 1) lower.insert(0, "http://");
    host = TextBetween(lower, "http://", "/");
  }
  if (dropSubdomain) {
    const std::vector<Text> labels = SplitText(host, ".");
    // A host with fewer than two labels stays as it is; "a.b.c" becomes "b.c". Any port is still
    // attached to the last label at this point.
    if (labels.size() >= 2) host = labels[labels.size() - 2] + "." + labels.back();
  }
  return host;
}

Text HostByLabelCount(std::string_view url, bool dropSubdomain, int labelCount) {
  Text host = ReplaceText(ReplaceText(LowerAscii(url), "http://", ""), "https://", "");
  const int slash = FindTextForward(host, "/");
  if (slash >= 1) host.resize(slash - 1);
  // With N = 0 and no dropSubdomain, keep is 2. In "a.b.c.d" the second dot from the right is met,
  // and "c.d" is returned. A host with fewer dots comes back whole.
  const int64_t keep = static_cast<int64_t>(std::max(labelCount, 0)) + (dropSubdomain ? 1 : 2);
  // A dot in the very last position does not separate a label.
  int64_t seen = 0;
  // The loop starts one byte before the last, which is how a trailing dot is skipped. An empty
  // host never enters the loop.
  for (size_t i = host.size() >= 1 ? host.size() - 1 : 0; i-- > 0;) {
    if (host[i] != '.') continue;
    if (++seen == keep) return host.substr(i + 1);
  }
  return host;
}

}  // namespace

Text UrlHost(std::string_view url, bool dropSubdomain, bool keepPort,
             std::optional<int> labelCount) {
  Text host = labelCount ? HostByLabelCount(url, dropSubdomain, *labelCount)
                         : StandardHost(url, dropSubdomain);
  return keepPort ? host : CutBeforeColon(host);
}

int UrlPort(std::string_view url) {
  // keepPort is required here, because the default host has its port cut off.
  const Text host = UrlHost(url, false, true);
  if (FindTextForward(host, ":") >= 1) {
    const Text digits = TextRightOf(host, ":");
    size_t i = 0;
    while (i < digits.size() && digits[i] == ' ') ++i;
    bool negative = false;
    // The value is capped just past INT32_MAX while digits accumulate, so a long run cannot
    // overflow. The clamp then brings it into int range, so ":99999999999" gives INT32_MAX.
    if (i < digits.size() && (digits[i] == '+' || digits[i] == '-')) negative = digits[i++] == '-';
    int64_t value = 0;
    for (; i < digits.size() && digits[i] >= '0' && digits[i] <= '9'; ++i) {
      value = std::min<int64_t>(value * 10 + (digits[i] - '0'), INT32_MAX + int64_t{1});
    }
    if (negative) value = -value;
    return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
  }
  // Only five bytes are checked, in any case, so any URL beginning "https" defaults to 443.
  return LowerAscii(url.substr(0, 5)) == "https" ? 443 : 80;
}

Text UrlPath(std::string_view url) {
  const Text host = UrlHost(url);
  // The search ignores case because UrlHost lower-cases the host while url keeps its own case.
  // When the host is not found, at is -1, and the slash search treats that as position 1.
  const int at = FindTextForward(url, host, 1, true);
  const int slash = FindTextForward(url, "/", at, true);
  if (slash < 1) return "/";
  return Text(url.substr(slash - 1));
}
