#pragma once
// The behaviours of today's real service, each a named mode of the fake: what the demo's
// `--service MODE` shows a user and what the tests run a collection against. A mode is a
// set of fault rules, a listing limit and CDN rules laid over the polite service.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/fake_douyin_service.h"

enum class FakeServiceMode {
  Polite,                // every answer whole: the service as the tool was first built for
  EmptyBody,             // every API answer is HTTP 200 with no body
  BareStatusAfterPages,  // listing pages beyond the first works answer {"status_code":0}
  ListingRefused,        // every listing page: status_code 5 with "aweme_list": null
  ArgusBlocked,          // every API request: 403 "Blocked by ArgusSecurityPlugin Uifid Not Found"
  ConnectionClosed,      // every API request: the connection closes without an answer
  WorkNotFound,          // the detail answer: filter_detail, filter_reason "core_dep"
  WorkUnavailable,       // the detail answer: status_code 2053
  WorkPrivate,           // the detail answer: filter_detail, filter_reason "status_self_see"
  FirstMirrorForbidden,  // every video's first address: openresty 403 with Forbid_code 020200
  CdnWantsBrowser,       // videos only with the web host as Referer and a browser User-Agent
  AddressesExpire,       // video addresses older than kFakeAddressLifetime are refused
  CookieOnlyPages,       // listing pages beyond the first works only with kFakeSessionCookie
  RangesIgnored,         // the video hosts answer a range with the whole video (200)
  // The web pages (FakeWebRules): the API answers only requests its own pages signed.
  PageOnly,              // the direct route refused; the work's and author's pages work
  PageWantsLogin,        // PageOnly, and the author's page gives more than one answer only
                         // to a logged-in session (the login wall, status_code 2483)
  PageCaptcha,           // PageOnly, and the pages show a captcha until it is solved
  PageCursorStuck,       // PageOnly, and the author's page asks the same answer again and again
};

struct FakeServiceModeInfo {
  FakeServiceMode mode;
  const char* name;         // as `--service` takes it
  const char* description;  // one line for a user, UTF-8
};

// Every mode, in the order above.
const std::vector<FakeServiceModeInfo>& FakeServiceModes();
std::optional<FakeServiceMode> FakeServiceModeNamed(std::string_view name);
const FakeServiceModeInfo& FakeServiceModeInfoOf(FakeServiceMode mode);

// The works a listing gives before the modes that cut it short refuse its pages.
inline constexpr size_t kFakeWorksBeforeRefusal = 8;
// How long video addresses stay good in AddressesExpire.
inline constexpr std::chrono::milliseconds kFakeAddressLifetime{10000};
// The logged-in cookie item CookieOnlyPages wants: an obviously made-up value, never a
// real session, so printing it harms nobody.
inline constexpr const char* kFakeSessionCookie = "sessionid=fake-session-for-tests-0000";

// Lays the mode over the service: its fault rules join those set before; its listing limit
// or CDN rules replace the ones set before.
void ApplyFakeServiceMode(FakeDouyinService& service, FakeServiceMode mode);
