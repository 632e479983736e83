#pragma once
// One page of the browser, read for the answers of its own requests. The answers are read
// from the network (the DevTools Network domain), where no script of the page reaches
// them: only requests to the service's web host for a watched path count, and nothing is
// added to the page's world. A thread of the page follows its events, fetches each
// watched answer's body as soon as it has arrived, and watches its title for a captcha or a
// page that finds the browser too old.
//
// With a display the page has a window of its own, kept off the screen until the page needs
// the user; without one, the browser is headless and no page can be shown.

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/browser/devtools_connection.h"
#include "app/browser/page_inbox.h"

struct PageWatch {
  std::string webHost;             // the service's web host, as ServiceEndpoints writes it
  std::vector<std::string> paths;  // the API paths whose answers count
};

// The watched path that url asks for: an https address on exactly the web host whose path is
// one of the watched ones; empty for any other.
std::string WatchedPathOf(const std::string& url, const PageWatch& watch);

// Whether a page's title says that it waits for the user: a captcha ("验证码"), or a
// browser that the page finds too old ("浏览器版本过低"). GBK.
bool TitleNeedsUser(const Text& title);

class BrowserPage {
 public:
  // Opens url in a new page of the browser; nullptr with why when the browser would not.
  static std::unique_ptr<BrowserPage> Open(std::shared_ptr<DevToolsConnection> connection,
                                           const PageWatch& watch, bool headless,
                                           const std::string& url, std::string& why);
  // Closes the page.
  ~BrowserPage();
  BrowserPage(const BrowserPage&) = delete;
  BrowserPage& operator=(const BrowserPage&) = delete;

  const std::shared_ptr<PageInbox>& Inbox() const { return inbox_; }
  const Text& TargetId() const { return targetId_; }

  // Scrolls the page as a person does: the pointer over the middle of the page, where the
  // list is, and a few turns of the wheel. A list in a scrolling box of its own scrolls too.
  void Scroll();
  // Brings the page's window to the front, on the screen; false without one (headless).
  bool ShowToUser();

 private:
  struct Watched {
    std::string path;
    std::string url;
    int status = 0;
  };

  BrowserPage(std::shared_ptr<DevToolsConnection> connection, PageWatch watch, bool headless)
      : connection_(std::move(connection)), watch_(std::move(watch)), headless_(headless) {}

  void Follow();
  void Take(const DevToolsMessage& event);
  void ReadBody(const Text& requestId, const Watched& request);
  void CheckTitle();
  void End(PageInbox::Ended how);

  const std::shared_ptr<DevToolsConnection> connection_;
  const PageWatch watch_;
  const bool headless_;
  const std::shared_ptr<PageInbox> inbox_ = std::make_shared<PageInbox>();
  Text targetId_;
  Text sessionId_;
  std::shared_ptr<DevToolsMailbox> mailbox_;
  // The watched requests under way, by the browser's request id (the page's thread only).
  std::map<Text, Watched> watched_;
  std::atomic<bool> stopping_{false};
  std::thread follower_;
};
