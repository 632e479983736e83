#include "app/browser/session_cookies.h"

namespace {

// What a cookie may hold to go into a Cookie line: no control character, no separator of
// the line's items.
bool FitsHeader(const std::string& text) {
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F || c == ';') return false;
  }
  return true;
}

}  // namespace

bool SessionCookies::OfServiceHost(const BrowserCookie& cookie) const {
  const std::string host = webHost_.substr(0, webHost_.find(':'));
  std::string domain;
  for (char c : cookie.domain) domain += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  if (!domain.empty() && domain.front() == '.') domain.erase(0, 1);
  if (domain.empty()) return false;
  if (host == domain) return true;
  return host.size() > domain.size() &&
         host.compare(host.size() - domain.size(), domain.size(), domain) == 0 &&
         host[host.size() - domain.size() - 1] == '.';
}

void SessionCookies::Replace(const std::vector<BrowserCookie>& cookies) {
  std::map<std::string, std::pair<std::string, std::string>> kept;
  for (const BrowserCookie& cookie : cookies) {
    if (!OfServiceHost(cookie) || cookie.name.empty() || !FitsHeader(cookie.name) ||
        !FitsHeader(cookie.value) || cookie.name.find('=') != std::string::npos) {
      continue;
    }
    kept[cookie.domain + "|" + cookie.path + "|" + cookie.name] = {cookie.name, cookie.value};
  }
  std::lock_guard lock(mutex_);
  cookies_.swap(kept);
}

Text SessionCookies::Header() const {
  std::lock_guard lock(mutex_);
  Text header;
  for (const auto& [key, item] : cookies_) {
    if (!header.empty()) header += "; ";
    header += item.first + "=" + item.second;
  }
  return header;
}

bool SessionCookies::LoggedIn() const {
  std::lock_guard lock(mutex_);
  for (const auto& [key, item] : cookies_) {
    if (item.first == "sessionid" && !item.second.empty()) return true;
  }
  return false;
}
