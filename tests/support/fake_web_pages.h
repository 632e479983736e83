#pragma once
// The fake service's web pages: the home page with its login, a work's page and an author's
// page, as a browser shows them. Each page carries the security script of the real pages: it
// keeps a secret of its own (new for every run of the fake), sets a nonce cookie, and wraps
// fetch and XMLHttpRequest so that every request to the web API carries a token made of the
// request's query, that cookie and the secret. The API checks the token (FakeWebToken), so
// nothing but the page can ask it. Like the real pages' risk control, the script signs
// nothing for a browser older than Chrome 120, one that says it is driven
// (navigator.webdriver) or one whose User-Agent or client hints say "Headless": the page then
// says so instead (title "浏览器版本过低 - 抖音", or the captcha's "验证码中间页"). Texts are
// UTF-8.

#include <string>

// The token of one API request: FNV-1a (32 bits, as hex) of secret + "|" + query + "|" +
// nonce, where query is the request's query up to the token's own "&a_bogus=" and nonce
// the value of the page's "__ac_nonce" cookie.
std::string FakeWebToken(const std::string& secret, const std::string& query,
                         const std::string& nonce);

// The query of target up to its "&a_bogus=" and the token after it; false when the target
// carries no token.
bool SplitSignedTarget(const std::string& target, std::string& query, std::string& token);

// The home page: "登录" shows a QR code whose simulated scan (#scan-button, a link to
// /passport/scan/) logs in; a logged-in session sees "已登录" (#logged-in).
std::string FakeHomePage(const std::string& secret, bool loggedIn);
// A work's page: asks the detail API about the work over XMLHttpRequest and shows it.
std::string FakeWorkPage(const std::string& secret, const std::string& awemeId);
// What an author's page holds besides its list.
struct FakeAuthorPageLook {
  // The list lives in a box that scrolls (the window does not), and is asked for with
  // XMLHttpRequest and responseType "json" rather than fetch.
  bool boxedList = false;
  // A partner's script: it posts messages that look like answers of the list, fetches the
  // list's path from another host (otherOrigin, "https://host:port"), and shows this other
  // author's list in a side box through the page's own signed requests. Empty: none.
  std::string partnerSecUid;
  std::string otherOrigin;
};

// An author's page: asks the post API for `count` works, and for the next answer
// (max_cursor) when the list is scrolled near its end (or its end is in view), until
// has_more is 0. An answer with status_code 2483 shows a login wall with a link to the scan
// that comes back here.
std::string FakeAuthorPage(const std::string& secret, const std::string& secUid, int count,
                           const FakeAuthorPageLook& look = {});
// A 合集's page: asks mix/detail about it (a 合集 that does not exist says so, and lists
// nothing), then its works (mix/aweme, cursor) as the author's page asks its posts.
std::string FakeMixPage(const std::string& secret, const std::string& mixId);
// A user's page on its 喜欢 tab: asks the user's profile (a tab kept private says so, and
// lists nothing), then the likes (aweme/favorite, max_cursor). The logged-in user's own
// (self) asks its likes at once, under its own sec_uid.
std::string FakeLikesPage(const std::string& secret, const std::string& secUid, bool self);
// The logged-in user's page on its 收藏 tab: asks the favourites (aweme/listcollection,
// cursor).
std::string FakeFavouritesPage(const std::string& secret);
// What a page shows until its captcha is solved: the title holds "验证码", an overlay holds
// the button #captcha-solve, which asks /captcha/verify/ and comes back to back (a path).
std::string FakeCaptchaPage(const std::string& back);
