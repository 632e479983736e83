#include "http/http_access.h"

#include <optional>

#include "http/cookie_merge.h"
#include "http/http_transport.h"
#include "http/request_plan.h"
#include "http/text_cutting.h"
#include "http/text_trim.h"

namespace {
// What the caller finds in returnedHeaders when no answer head came back.
constexpr size_t kNoHeadSpaces = 5000;
}  // namespace

Text CookiesSetByHead(std::string_view head) {
  Text cookies;
  for (const Text& line : SplitText(head, "\r\n")) {
    if (TextLeftOf(line, ": ") != "Set-Cookie") continue;
    if (FindTextForward(line, ";") >= 1) {
      cookies += TrimText(TextBetween(line, "Set-Cookie:", ";"));
    } else {
      cookies += TrimText(ReplaceText(line, "Set-Cookie:", "", true));
    }
    cookies += "; ";
  }
  if (cookies.size() >= 2) cookies.resize(cookies.size() - 2);
  return cookies;
}

Bytes HttpAccess(std::string_view url, int method, std::string_view formText, Text* cookies,
                 Text* returnedCookies, std::string_view headers, Text* returnedHeaders,
                 bool noRedirect, Bytes* body, std::string_view proxy, bool mergeCookies,
                 bool completeHeaders, bool normalizeHeaders, bool socksProxy) {
  static const Bytes kNoBody;
  const std::optional<RequestPlan> plan =
      PlanRequest(url, method, formText, cookies, headers, noRedirect,
                  body != nullptr ? *body : kNoBody, proxy, completeHeaders, normalizeHeaders,
                  socksProxy);
  if (!plan) return {};
  std::optional<RawAnswer> answer = CarryOutRequest(*plan);
  if (!answer) return {};

  if (plan->sendsBody && body != nullptr && body->empty()) *body = plan->body;
  // The whole head, however long: a fixed buffer that dropped every header and cookie of
  // a long head would report a success with nothing in it.
  const Text head = answer->headReceived ? std::move(answer->head) : Text(kNoHeadSpaces, ' ');
  Text received = CookiesSetByHead(head);
  if (cookies != nullptr && mergeCookies) received = MergeCookies(*cookies, received);
  if (returnedHeaders != nullptr) *returnedHeaders = head;
  if (returnedCookies != nullptr) *returnedCookies = received;
  return std::move(answer->body);
}
