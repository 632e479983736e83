#pragma once
// The web engine as the program sees it: a module of its own (trawlix-web-engine.so, built
// from engine/), loaded when a page is first needed, so that a program that never opens a
// page neither loads Qt WebEngine nor holds its memory. The program and the module meet
// only through these types; every call is made on the window thread.

#include <functional>
#include <memory>
#include <string>

#include "app/browser/page_inbox.h"

// A cookie of the engine's profile as it came or went.
struct EngineCookie {
  std::string domain;
  std::string path;
  std::string name;
  std::string value;
};

struct WebEngineOptions {
  std::string profileFolder;  // UTF-8; made with mode 0700
  // Each cookie of the profile as it is added (true) or removed (false), HttpOnly ones too;
  // the persisted ones of an earlier run come at the start.
  std::function<void(const EngineCookie& cookie, bool added)> cookieChanged;
};

// One page of the session, kept off screen until it needs the user. What it hands over goes
// to its inbox.
class EnginePage {
 public:
  virtual ~EnginePage() = default;
  virtual void Open(const std::string& url) = 0;
  // Scrolls the page's list to its end.
  virtual void Scroll() = 0;
  // Brings the page's window to the front, on the screen.
  virtual void ShowToUser() = 0;
};

class WebEngine {
 public:
  virtual ~WebEngine() = default;
  virtual std::unique_ptr<EnginePage> NewPage(std::shared_ptr<PageInbox> inbox) = 0;
  // Shows (or raises) the window on url where the user logs in.
  virtual void ShowLoginWindow(const std::string& url) = 0;
};

// The module's one entry point, found by this name: makes the engine with its profile.
using MakeWebEngineFunction = WebEngine* (*)(const WebEngineOptions& options);
inline constexpr const char* kMakeWebEngineSymbol = "TrawlixMakeWebEngine";
