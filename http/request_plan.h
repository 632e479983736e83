#pragma once
// The first half of an HTTP request: turning HttpAccess's arguments into everything that
// goes on the wire, without touching the network. The transport carries a plan out.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/text_types.h"

// Request flag values of the platform's internet library, kept so the plan states in one
// number which behaviours a request asks for.
inline constexpr uint32_t kFlagReload = 0x80000000;
inline constexpr uint32_t kFlagNeedFile = 0x00000010;
inline constexpr uint32_t kFlagNoCookies = 0x00080000;
inline constexpr uint32_t kFlagNoAutoRedirect = 0x00200000;
inline constexpr uint32_t kFlagSecure = 0x00800000;
inline constexpr uint32_t kFlagIgnoreRedirectToHttps = 0x00004000;
// Every certificate accepted: revoked, unknown authority, wrong usage, wrong name,
// expired, weak signature; redirects between http and https allowed.
inline constexpr uint32_t kSecurityFlagsAcceptAll = 0x0001F380;

inline constexpr std::string_view kDefaultAgent =
    "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)";

struct RequestPlan {
  Text url;            // as passed; redirects are resolved against it
  int methodIndex = 0; // 0..7 after correction
  Text verb;
  bool secure = false; // the URL starts with "https://", any case
  Text host;
  int port = 80;
  Text path;
  uint32_t requestFlags = 0;
  uint32_t securityFlags = kSecurityFlagsAcceptAll;
  // Every certificate is accepted unless the caller asks for verification: a request that
  // carries a credential must not hand it to a forged server.
  bool verifyPeer = false;
  std::string trustedCertificatePem;  // verified against these (PEM); empty: the system's
  Text proxy;          // the address as given; empty for a direct connection
  bool socksProxy = false;
  Text proxyText;      // the proxy list form: "SOCKS=a", "http=a" or "a"
  Text agent;
  Text headerBlock;    // the final block, Cookie line included
  bool sendsBody = false;
  Bytes body;          // what goes after the head when sendsBody

  bool UsesCookieStore() const { return (requestFlags & kFlagNoCookies) == 0; }
  bool FollowsRedirects() const { return (requestFlags & kFlagNoAutoRedirect) == 0; }
};

// The verb of a method index; an index outside 0..7 counts as 0 ("GET").
std::string_view VerbOf(int method);

// Plans one request. `cookies` is null when the caller passed none. A URL holding a
// control character gives no plan: sent as it is it would split the Referer line.
std::optional<RequestPlan> PlanRequest(std::string_view url, int method,
                                       std::string_view formText, const Text* cookies,
                                       std::string_view headers, bool noRedirect,
                                       const Bytes& body, std::string_view proxy,
                                       bool completeHeaders, bool normalizeHeaders,
                                       bool socksProxy);
