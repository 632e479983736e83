#pragma once
// The one way the service client asks the service for a page or an API answer.

#include <string>

#include "app/service/service_answers.h"
#include "app/service/service_endpoints.h"
#include "common/text_types.h"

// The browser identity sent with every page and API request.
inline constexpr const char* kBrowserUserAgent =
    "Mozilla/5.0 (Windows NT 6.1; WOW64; rv:46.0) Gecko/20100101 Firefox/46.0";

// What a press of "采集" hands each of its service requests besides the address.
struct ServiceSession {
  // Which hosts are the service's: only requests to them carry the cookie.
  ServiceEndpoints endpoints;
  // The user's cookie as read at the start of the press (ReadUserCookie); empty: none.
  // A value that CheckUserCookie refuses is never sent.
  Text cookie = {};
  // A request that carries the cookie verifies the server's certificate against these (PEM)
  // instead of the system's authorities; tests hand in the fake service's certificate.
  std::string trustedCertificatePem = {};
};

// GET of url with the header "User-Agent" (plus the lines HttpAccess adds), no redirect
// followed, the body converted from UTF-8 to local text and ended at its first NUL, with
// how the request ended. To a service host over https the session's cookie goes as the
// Cookie line, and then the server's certificate must verify; to any other address (the
// CDN, a foreign host) no cookie goes and every certificate is accepted, as always.
ServiceAnswer FetchServiceAnswer(const Text& url, const ServiceSession& session);

// The body alone, without a cookie: FetchServiceAnswer(url, {}).body. The empty text when
// the request fails.
Text FetchPageText(const Text& url);
