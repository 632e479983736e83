#pragma once
// The web session: the service's own web pages in the system's own browser (browser_process.h),
// started by the program with a profile of its own in a folder beside the program, readable
// by the user alone, as the database is: it holds a login. One browser serves the session.
// It starts when a page is first needed (a press the service answers directly starts none),
// or at start-up when an earlier run left a login in the profile; one that went (crashed,
// killed, stopped answering) is started afresh for the next page. It ends with the program:
// a browser whose pipe closes ends itself, also when the program is killed.
//
// While the browser runs, the session reads the profile's cookies of the service's web host
// over the pipe, HttpOnly ones too, so the direct requests can send the login made there.
//
// No Qt: any thread may call it.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "app/browser/browser_process.h"
#include "app/browser/session_cookies.h"
#include "app/service/service_endpoints.h"
#include "common/text_types.h"

struct WebSessionSettings {
  ServiceEndpoints endpoints;
  std::string profileFolder;  // UTF-8; made with mode 0700 when the browser starts
  // The browser the user set (UTF-8; "浏览器" of "全局存放"), asked each time a browser starts;
  // empty function or text: the first one found on PATH.
  std::function<std::string()> configuredBrowser;
  // The folders to look for a browser in, as PATH lists them; empty: the process's PATH.
  std::string searchPath;
  // No display: the browser runs headless, and a page that needs the user cannot be shown.
  bool headless = !DisplayAvailable();
  // How long a browser may take to start and answer.
  int browserStartMilliseconds = 30000;
  // How long a page route waits: for a page's first answer after it was opened; for an
  // answer after a scroll; for the user, when a page needs them (a captcha, a login wall).
  int firstAnswerMilliseconds = 30000;
  int scrollAnswerMilliseconds = 4000;
  int userWaitMilliseconds = 10 * 60 * 1000;
  // Scrolls in a row that bring no work not seen before end an author's list.
  int fruitlessScrolls = 5;
  // How often the profile's cookies are read while the browser runs.
  int cookieReadMilliseconds = 1000;
};

// Why there is no browser to read a page in.
enum class BrowserTrouble {
  None,
  NotFound,      // none is installed (or set)
  WouldNotStart, // one is there, but it did not start or answer
};

class WebSession {
 public:
  explicit WebSession(WebSessionSettings settings);
  // Ends the browser.
  ~WebSession();
  WebSession(const WebSession&) = delete;
  WebSession& operator=(const WebSession&) = delete;

  const WebSessionSettings& Settings() const;

  // The running browser's connection; one is started when none runs. nullptr, with why,
  // when none can be.
  std::shared_ptr<DevToolsConnection> Browser(BrowserTrouble* trouble = nullptr);
  // The running browser's process; 0 when none runs.
  pid_t BrowserProcessId() const;

  // An earlier run left cookies in the profile: a login to read.
  bool LeftLoginBefore() const;
  // Starts the browser, on a thread of its own, to read the login an earlier run left.
  void ReadLeftLogin();
  // Starts the browser on this thread, when none runs, and waits at most wait until its
  // profile's cookies have been read once: for a run that starts its press at once.
  void ReadLeftLoginNow(std::chrono::milliseconds wait);
  // Opens the service's home page in a window of the browser, where the user logs in as in
  // any browser (or brings it to the front); the browser starts on a thread of its own.
  // Nothing without a display.
  void ShowLoginWindow();

  // The cookies of the service's web host as the browser last had them (read every
  // cookieReadMilliseconds while it runs), as the Cookie line; whether a login is among them.
  Text CookieHeader() const;
  bool LoggedIn() const;

 private:
  struct Impl;
  const std::shared_ptr<Impl> impl_;
};
