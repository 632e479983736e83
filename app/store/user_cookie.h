#pragma once
// The user's cookie: key "Cookie" of section "全局存放" in the collection database, pasted
// there from a logged-in browser. It is read at each collection, so an edited file counts
// without a restart. A cookie is a credential: nothing here ever prints or logs it.

#include <cstddef>
#include <string_view>

#include "common/text_types.h"

class CollectionDatabase;

inline constexpr std::string_view kCookieKey = "Cookie";
// Longer than any browser sends to one site; a value beyond it is not a cookie.
inline constexpr size_t kMaxCookieBytes = 16 * 1024;

enum class CookieState {
  Absent,   // no key, or an empty value: requests go without a cookie
  Usable,   // value holds the cookie to send
  Refused,  // the value cannot go into a header line (a control character such as CR, LF or
            // NUL, or more than kMaxCookieBytes): requests go without it
};

struct UserCookie {
  CookieState state = CookieState::Absent;
  Text value;  // only when Usable
};

// What a value read from the file amounts to. Tabs pass (a header value may hold them);
// every other byte below 0x20, and 0x7F, is refused, since it would break the header line.
UserCookie CheckUserCookie(std::string_view value);

// The cookie of the database file as it is now; Absent when the file or key is missing.
UserCookie ReadUserCookie(const CollectionDatabase& database);

// Whether a cookie holds a login: a "sessionid" item with a value, as a browser logged in to
// the service sends it.
bool CookieHoldsLogin(std::string_view cookie);
