/*
 * Turns the database's Cookie value into a state the requests can act on, and looks in a cookie
 * for a login item.
 */
#include "app/store/user_cookie.h"

#include <algorithm>

#include "app/store/collection_database.h"
#include "app/store/profile_file.h"

UserCookie CheckUserCookie(std::string_view value) {
  if (value.empty()) return {};
  if (value.size() > kMaxCookieBytes) return {CookieState::Refused, {}};
  for (const char c : value) {
    const auto b = static_cast<unsigned char>(c);
    if ((b < 0x20 && b != '\t') || b == 0x7F) return {CookieState::Refused, {}};
  }
  return {CookieState::Usable, Text(value)};
}

UserCookie ReadUserCookie(const CollectionDatabase& database) {
  return CheckUserCookie(ReadProfileValue(database.Path(), kGlobalSection, kCookieKey));
}

bool CookieHoldsLogin(std::string_view cookie) {
  constexpr std::string_view name = "sessionid=";
  // Items split at ';'. In "a=1; sessionid=x" the second item, with its leading space dropped,
  // starts with the name and has a value, so the result is true. A bare "sessionid=" fails the
  // size check.
  for (size_t at = 0; at < cookie.size();) {
    const size_t end = std::min(cookie.find(';', at), cookie.size());
    std::string_view item = cookie.substr(at, end - at);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    if (item.size() > name.size() && item.substr(0, name.size()) == name) return true;
    at = end + 1;
  }
  return false;
}
