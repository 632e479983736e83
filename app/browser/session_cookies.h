#pragma once
// The cookies of the browser's profile that belong to the service's web host, as the last
// reading of them found them: the session's thread writes them, any thread reads them.

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "common/text_types.h"

// A cookie of the profile, HttpOnly ones too.
struct BrowserCookie {
  std::string domain;
  std::string path;
  std::string name;
  std::string value;
};

class SessionCookies {
 public:
  explicit SessionCookies(Text webHost) : webHost_(std::move(webHost)) {}
  // What the profile holds now, in place of what it held: only the web host's cookies that
  // can go into a header line are kept.
  void Replace(const std::vector<BrowserCookie>& cookies);
  // "name=value; name=value" of every kept cookie; empty without any.
  Text Header() const;
  // A login cookie ("sessionid") is among them.
  bool LoggedIn() const;

 private:
  bool OfServiceHost(const BrowserCookie& cookie) const;

  const Text webHost_;
  mutable std::mutex mutex_;
  std::map<std::string, std::pair<std::string, std::string>> cookies_;  // domain|path|name
};
