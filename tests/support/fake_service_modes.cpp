/*
 * Turns each named mode of the fake service into changes on a FakeDouyinService. FakeServiceModes
 * holds the one table of modes, and both lookups scan it in order. ApplyFakeServiceMode then turns
 * a mode into fault rules, a listing limit, CDN rules or web rules and sets them on the service.
 * The helpers in the anonymous namespaces build those rules, so each case stays one or two calls.
 */
#include "tests/support/fake_service_modes.h"

namespace {

// The fault on every request of the route, for good.
void FailForGood(FakeDouyinService& service, FakeRoute route, FakeFault fault) {
  FakeFaultRule rule;
  rule.route = route;
  rule.fault = fault;
  // -1 stands for no limit on the number of requests the fault hits, unlike a counted rule that
  // runs out.
  rule.times = -1;
  service.Fail(rule);
}

// The same on both API routes.
void FailApi(FakeDouyinService& service, FakeFault fault) {
  // A rule goes on the detail and listing routes only; this helper sets nothing for any other
  // route.
  FailForGood(service, FakeRoute::Detail, fault);
  FailForGood(service, FakeRoute::Listing, fault);
}

}  // namespace

const std::vector<FakeServiceModeInfo>& FakeServiceModes() {
  // A function-local static is built once, on the first call, and lives to the end of the program,
  // so the references the lookups return stay valid. Names must stay distinct, because
  // FakeServiceModeNamed returns the first entry that matches.
  static const std::vector<FakeServiceModeInfo> modes = {
      {FakeServiceMode::Polite, "polite", "每个请求都完整回答"},
      {FakeServiceMode::EmptyBody, "empty-body", "接口请求都回答 HTTP 200 且内容为空"},
      {FakeServiceMode::BareStatusAfterPages, "bare-status",
       "作者前几个作品之后的列表页只回答 {\"status_code\":0}"},
      {FakeServiceMode::ListingRefused, "listing-refused",
       "作品列表回答 status_code 5，aweme_list 为 null"},
      {FakeServiceMode::ArgusBlocked, "argus",
       "接口请求回答 403 “Blocked by ArgusSecurityPlugin Uifid Not Found”"},
      {FakeServiceMode::ConnectionClosed, "closed", "接口请求的连接不作回答就关闭"},
      {FakeServiceMode::WorkNotFound, "not-found", "作品查询回答 filter_reason “core_dep”（不存在）"},
      {FakeServiceMode::WorkUnavailable, "unavailable", "作品查询回答 status_code 2053（不可用）"},
      {FakeServiceMode::WorkPrivate, "private",
       "作品查询回答 filter_reason “status_self_see”（私密）"},
      {FakeServiceMode::FirstMirrorForbidden, "first-mirror-403",
       "每个视频的第一个地址回答 403（Forbid_code: 020200），其余地址正常"},
      {FakeServiceMode::CdnWantsBrowser, "cdn-referer",
       "视频地址只接受带网页 Referer 和浏览器 User-Agent 的请求"},
      {FakeServiceMode::AddressesExpire, "expired-addresses", "视频地址 10 秒后失效"},
      {FakeServiceMode::CookieOnlyPages, "cookie-pages",
       "作者前几个作品之后的列表页只给带登录 Cookie 的请求"},
      {FakeServiceMode::RangesIgnored, "no-ranges", "视频地址不支持断点续传，总是回答整个视频"},
      {FakeServiceMode::PageOnly, "page-only", "接口只回答网页自己签名的请求：只能通过网页采集"},
      {FakeServiceMode::PageWantsLogin, "page-login",
       "只能通过网页采集，且作者主页的第一页之后需要登录（status_code 2483）"},
      {FakeServiceMode::PageCaptcha, "captcha", "只能通过网页采集，网页先出验证码，解决后才显示"},
      {FakeServiceMode::PageCursorStuck, "stuck-cursor",
       "只能通过网页采集，作者主页的游标不再前进，同一页反复出现"},
  };
  return modes;
}

std::optional<FakeServiceMode> FakeServiceModeNamed(std::string_view name) {
  for (const FakeServiceModeInfo& info : FakeServiceModes()) {
    // The comparison is exact and case-sensitive against the table's names, so an empty name or
    // one in other capitals matches nothing and gives std::nullopt.
    if (name == info.name) return info.mode;
  }
  return std::nullopt;
}

const FakeServiceModeInfo& FakeServiceModeInfoOf(FakeServiceMode mode) {
  for (const FakeServiceModeInfo& info : FakeServiceModes()) {
    if (info.mode == mode) return info;
  }
  // A mode missing from the table falls back to the first entry, Polite, so the caller always gets
  // a valid reference and never an error.
  return FakeServiceModes().front();
}

namespace {

// Every web mode turns on pageOnly and sets the session cookie. Each case below sets at most one
// of the three flags, in the order wantsLogin, captcha, stuck.
void ApplyWebRules(FakeDouyinService& service, bool wantsLogin, bool captcha, bool stuck) {
  FakeWebRules rules;
  rules.pageOnly = true;
  rules.sessionCookie = kFakeSessionCookie;
  rules.loginForMorePages = wantsLogin;
  rules.captcha = captcha;
  rules.stuckCursor = stuck;
  service.SetWebRules(rules);
}

}  // namespace

void ApplyFakeServiceMode(FakeDouyinService& service, FakeServiceMode mode) {
  // There is no default case, so a value outside the enum leaves the service as it was, as Polite
  // does.
  switch (mode) {
    case FakeServiceMode::Polite:
      return;
    case FakeServiceMode::EmptyBody:
      FailApi(service, FakeFault::EmptyBody);
      return;
    case FakeServiceMode::BareStatusAfterPages:
      // After kFakeWorksBeforeRefusal works, listing pages answer with the BareStatus fault. The
      // third member stays empty here; CookieOnlyPages puts its cookie there.
      service.SetListingLimit({kFakeWorksBeforeRefusal, FakeFault::BareStatus, ""});
      return;
    case FakeServiceMode::ListingRefused:
      FailForGood(service, FakeRoute::Listing, FakeFault::NullList);
      return;
    case FakeServiceMode::ArgusBlocked:
      FailApi(service, FakeFault::ArgusBlocked);
      return;
    case FakeServiceMode::ConnectionClosed:
      FailApi(service, FakeFault::CloseWithoutAnswer);
      return;
    case FakeServiceMode::WorkNotFound:
      FailForGood(service, FakeRoute::Detail, FakeFault::NotFound);
      return;
    case FakeServiceMode::WorkUnavailable:
      FailForGood(service, FakeRoute::Detail, FakeFault::Unavailable);
      return;
    case FakeServiceMode::WorkPrivate:
      FailForGood(service, FakeRoute::Detail, FakeFault::Private);
      return;
    case FakeServiceMode::FirstMirrorForbidden: {
      // Each CDN case starts from default FakeCdnRules, so only its own rule is set. Here only
      // mirror index 0 is forbidden, and later addresses keep answering.
      FakeCdnRules rules;
      rules.forbiddenMirrors = {0};
      service.SetCdnRules(rules);
      return;
    }
    case FakeServiceMode::CdnWantsBrowser: {
      FakeCdnRules rules;
      rules.requireBrowserHeaders = true;
      service.SetCdnRules(rules);
      return;
    }
    case FakeServiceMode::AddressesExpire: {
      FakeCdnRules rules;
      rules.addressLifetime = kFakeAddressLifetime;
      service.SetCdnRules(rules);
      return;
    }
    case FakeServiceMode::CookieOnlyPages:
      // This is the same limit and fault as bare-status, but the third member holds
      // kFakeSessionCookie, the cookie the pages past the limit want.
      service.SetListingLimit({kFakeWorksBeforeRefusal, FakeFault::BareStatus, kFakeSessionCookie});
      return;
    case FakeServiceMode::RangesIgnored: {
      FakeCdnRules rules;
      rules.ignoreRanges = true;
      service.SetCdnRules(rules);
      return;
    }
    case FakeServiceMode::PageOnly:
      // The arguments are wantsLogin, captcha, stuck; all false gives plain page-only rules.
      ApplyWebRules(service, false, false, false);
      return;
    case FakeServiceMode::PageWantsLogin:
      ApplyWebRules(service, true, false, false);
      return;
    case FakeServiceMode::PageCaptcha:
      ApplyWebRules(service, false, true, false);
      return;
    case FakeServiceMode::PageCursorStuck:
      ApplyWebRules(service, false, false, true);
      return;
  }
}
