#pragma once
// What a test does in the browser's windows as a user would: finds the page that came to the
// front, clicks a button in it, closes its window. It talks to the browser over the session's
// own pipe, as a second client; it never reads what the session reads.

#include <string>
#include <vector>

#include "app/browser/web_session.h"

class BrowserUser {
 public:
  explicit BrowserUser(WebSession& session) : session_(session) {}

  struct Page {
    std::string targetId;
    std::string url;    // UTF-8
    std::string title;  // UTF-8
    bool onScreen = false;  // its window is on the screen, not kept off it
  };

  // The pages of the running browser; none without one.
  std::vector<Page> Pages();
  // The page whose window is on the screen and whose address holds part; empty id when none.
  Page ShownPage(const std::string& part = "");
  // Runs a script in the page, as the user's click would do (the test's own, never the
  // session's); its value as JSON text, empty when it failed.
  std::string Evaluate(const std::string& targetId, const std::string& expression);
  // Clicks the element of the page with this id once it is there (the page may still be
  // loading), waiting at most 20 seconds; false when it never came.
  bool Click(const std::string& targetId, const std::string& elementId);
  // Closes the page's window, as the user's click on its close button does.
  bool Close(const std::string& targetId);

 private:
  WebSession& session_;
};
