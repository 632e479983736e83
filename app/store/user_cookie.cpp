#include "app/store/user_cookie.h"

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
