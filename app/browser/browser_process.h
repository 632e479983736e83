#pragma once
// The system's own browser (Chromium, Chrome or Edge), found on the machine and started by
// the program with a profile of its own, driven over its DevTools pipe. The program never
// opens a port: the pipe is a socket pair only this process and the browser hold.

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "app/browser/devtools_connection.h"
#include "common/text_types.h"

// Where the browser's windows wait while nobody needs to see them: far off every screen.
inline constexpr int kOffScreenLeft = -32000;

// The names looked for on PATH, in this order, when no browser is configured.
inline constexpr const char* kBrowserNames[] = {"chromium", "chromium-browser", "google-chrome",
                                                "google-chrome-stable", "microsoft-edge"};

// The browser to start: `configured` (UTF-8 path, from the database) when it names an
// executable file, else the first of kBrowserNames found in the folders of `pathVariable`
// (as PATH lists them). Empty when there is none.
std::string FindBrowser(const std::string& configured, const std::string& pathVariable);

// Whether the session has a display to show windows on (X11 or Wayland).
bool DisplayAvailable();

struct BrowserLaunch {
  std::string executable;     // UTF-8
  std::string profileFolder;  // UTF-8; made with mode 0700 when missing
  bool headless = false;      // no display: no window at all
  bool noSandbox = false;     // the browser refuses its sandbox as root
  std::string userAgent;      // empty: its own
};

// The browser's command line after its executable: the pipe, the profile, nothing that
// tells a page it is driven, no background throttling of pages out of sight.
std::vector<std::string> BrowserArguments(const BrowserLaunch& launch);

class BrowserProcess {
 public:
  // Starts the browser and waits (at most startWait) until it answers over its pipe; nullptr
  // with why (UTF-8, for the log of the session) when it does not. A blank page of its own,
  // off the screen, stays open as long as it runs: a browser ends its browsing session, and
  // forgets the cookies that live only as long as one, when its last page closes.
  static std::unique_ptr<BrowserProcess> Start(const BrowserLaunch& launch,
                                               std::chrono::milliseconds startWait,
                                               std::string& why);
  // Closes the pipe (the browser then ends itself), waits a little, then kills what is left.
  ~BrowserProcess();
  BrowserProcess(const BrowserProcess&) = delete;
  BrowserProcess& operator=(const BrowserProcess&) = delete;

  pid_t Pid() const { return pid_; }
  const std::shared_ptr<DevToolsConnection>& Connection() const { return connection_; }
  // Its own User-Agent, as Browser.getVersion tells it.
  const Text& UserAgent() const { return userAgent_; }

 private:
  BrowserProcess(pid_t pid, std::shared_ptr<DevToolsConnection> connection)
      : pid_(pid), connection_(std::move(connection)) {}

  const pid_t pid_;
  const std::shared_ptr<DevToolsConnection> connection_;
  Text userAgent_;
};
