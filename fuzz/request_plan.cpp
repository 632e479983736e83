// Requests planned from hostile URLs, header blocks, cookie texts and form texts: a URL
// with a control character gives no plan; otherwise every CR and LF of the header block
// belongs to a CR LF line break, the URL adds no line of its own, and the body is the one
// given (or the form text) exactly when the verb sends one.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "http/request_plan.h"
#include "http/text_trim.h"

namespace {

bool HoldsControlCharacter(std::string_view text) {
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) return true;
  }
  return false;
}

bool OnlyPairedBreaks(std::string_view block) {
  for (size_t i = 0; i < block.size(); ++i) {
    if (block[i] == '\r' && (i + 1 >= block.size() || block[i + 1] != '\n')) return false;
    if (block[i] == '\n' && (i == 0 || block[i - 1] != '\r')) return false;
  }
  return true;
}

size_t CountLines(std::string_view block) {
  size_t lines = 1;
  for (size_t at = block.find("\r\n"); at != std::string_view::npos;
       at = block.find("\r\n", at + 2)) {
    ++lines;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t flags = data[0];
  const int method = static_cast<int>(static_cast<int8_t>(data[1]));
  const std::string_view all(reinterpret_cast<const char*>(data + 2), size - 2);
  // url|headers|cookies|form|proxy; a missing cookie part means no cookie text.
  std::string_view parts[5];
  size_t count = 0;
  for (size_t from = 0; count < 5;) {
    const size_t bar = count == 4 ? std::string_view::npos : all.find('|', from);
    parts[count++] = all.substr(from, bar == std::string_view::npos ? bar : bar - from);
    if (bar == std::string_view::npos) break;
    from = bar + 1;
  }
  const std::string_view url = parts[0], headers = parts[1], form = parts[3], proxy = parts[4];
  const Text cookieText(parts[2]);
  const Text* cookies = count >= 3 ? &cookieText : nullptr;
  const Bytes body = flags & 0x20 ? Bytes{'b', '\r', 'x'} : Bytes{};
  const bool complete = flags & 1, normalize = flags & 2;

  const std::optional<RequestPlan> plan =
      PlanRequest(url, method, form, cookies, headers, flags & 4, body, proxy, complete,
                  normalize, flags & 8);
  if (HoldsControlCharacter(url) != !plan.has_value()) std::abort();
  if (!plan) return 0;

  if (!OnlyPairedBreaks(plan->headerBlock)) std::abort();
  // Without line breaks in the caller's texts the block has at most the caller's line,
  // the four default lines and the cookie line: the URL brings none.
  const bool oneLineEach = headers.find_first_of("\r\n") == std::string_view::npos &&
                           cookieText.find_first_of("\r\n") == std::string_view::npos;
  if (oneLineEach && CountLines(plan->headerBlock) > 6) std::abort();
  // (The presence test looks at the whole block, Referer line included, so a URL naming
  // a later default header keeps that one out; such URLs are left aside here.)
  const Text lowerUrl = LowerAscii(url);
  const bool namesDefault = lowerUrl.find("accept-language:") != Text::npos ||
                            lowerUrl.find("content-type:") != Text::npos;
  if (complete && headers.empty() && cookies == nullptr && !namesDefault) {
    Text expected = "Accept: */*\r\nReferer: " + Text(url) + "\r\nAccept-Language: zh-cn";
    if (plan->methodIndex == 1) expected += "\r\nContent-Type: application/x-www-form-urlencoded";
    if (plan->headerBlock != expected) std::abort();
  }

  if (plan->methodIndex < 0 || plan->methodIndex > 7) std::abort();
  if (plan->sendsBody != (plan->methodIndex != 0)) std::abort();
  if (plan->sendsBody && plan->body != (body.empty() ? Bytes(form.begin(), form.end()) : body)) {
    std::abort();
  }
  return 0;
}
