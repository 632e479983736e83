/*
 * Sends one GET to the service or to another host and turns the transport result into a
 * ServiceAnswer. The cookie and certificate checking are used together, only when the cookie
 * checks as usable and the URL is a service address. The body is converted to local text and cut
 * at its first NUL.
 */
#include "app/service/fetch_page_text.h"

#include <algorithm>

#include "app/store/user_cookie.h"
#include "fields/charset.h"
#include "fields/field_list.h"
#include "http/http_get.h"

namespace {

// Not sent, timed out, cut short and unreachable all read as Unreachable to callers.
ServiceReach ReachOf(HttpEnd end) {
  switch (end) {
    case HttpEnd::Answered:
      return ServiceReach::Answered;
    case HttpEnd::ClosedWithoutAnswer:
      return ServiceReach::Closed;
    case HttpEnd::Untrusted:
      return ServiceReach::Untrusted;
    case HttpEnd::NotSent:
    case HttpEnd::Unreachable:
    case HttpEnd::TimedOut:
    case HttpEnd::CutShort:
      break;
  }
  return ServiceReach::Unreachable;
}

}  // namespace

ServiceAnswer FetchServiceAnswer(const Text& url, const ServiceSession& session) {
  FieldList fields;
  fields.AddField("User-Agent", kBrowserUserAgent);
  const Text headers = fields.HeaderText();
  // Redirects are never followed: a Cookie line would go along to wherever one points.
  const UserCookie cookie = CheckUserCookie(session.cookie);
  const bool withCookie =
      cookie.state == CookieState::Usable && session.endpoints.IsServiceAddress(url);
  // Peer verification is switched on only for requests that carry the cookie; every other request
  // keeps the default.
  PeerVerification peer;
  if (withCookie) {
    peer.verify = true;
    peer.trustedCertificatePem = session.trustedCertificatePem;
  }
  const RawAnswer raw =
      HttpGet(url, headers, withCookie ? &cookie.value : nullptr, /*noRedirect=*/true, peer);

  ServiceAnswer answer;
  answer.reach = ReachOf(raw.end);
  answer.status = raw.status;
  Bytes local = ConvertCharset(raw.body);
  answer.body.assign(local.begin(), local.end());
  // find gives npos when there is no NUL, so min keeps the whole body.
  answer.body.resize(std::min(answer.body.size(), answer.body.find('\0')));
  return answer;
}

Text FetchPageText(const Text& url) { return FetchServiceAnswer(url, {}).body; }
