/*
 * Drives the running browser as a second DevTools client on the session's browser connection.
 * Pages lists page targets and asks each one's window bounds. ShownPage filters that list; Click
 * repeats Evaluate, which attaches to a target, runs a script and detaches. Each call waits at
 * most kWait, and with no browser every method returns an empty or false result.
 */
#include "tests/browser/real_browser/browser_user.h"

#include <thread>

#include "fields/local_utf8.h"

namespace {

// How long each DevTools call waits for its reply.
constexpr auto kWait = std::chrono::seconds(10);

}  // namespace

std::vector<BrowserUser::Page> BrowserUser::Pages() {
  std::vector<Page> pages;
  const auto browser = session_.Browser();
  if (browser == nullptr) return pages;
  const DevToolsConnection::Reply targets = browser->Call("Target.getTargets", "{}", {}, kWait);
  const int count = targets.message.Count("targetInfos");
  for (int i = 0; i < count; ++i) {
    const std::string at = "targetInfos[" + std::to_string(i) + "].";
    if (targets.message.Field(at + "type") != "page") continue;
    Page page{targets.message.Field(at + "targetId"), LocalToUtf8(targets.message.Field(at + "url")),
              LocalToUtf8(targets.message.Field(at + "title")), false};
    const DevToolsConnection::Reply window = browser->Call(
        "Browser.getWindowForTarget", "{\"targetId\":" + JsonString(page.targetId) + "}", {}, kWait);
    // A window with no answer, placed at left -10000 or further, or minimized counts as off the
    // screen.
    page.onScreen = window.answered && window.message.Number("bounds.left") > -10000 &&
                    window.message.Field("bounds.windowState") != "minimized";
    pages.push_back(page);
  }
  return pages;
}

BrowserUser::Page BrowserUser::ShownPage(const std::string& part) {
  for (const Page& page : Pages()) {
    if (page.onScreen && page.url.find(part) != std::string::npos) return page;
  }
  // A default Page has an empty targetId, which callers test for "none".
  return {};
}

std::string BrowserUser::Evaluate(const std::string& targetId, const std::string& expression) {
  const auto browser = session_.Browser();
  if (browser == nullptr) return {};
  // flatten lets the returned session id go with later calls on this same connection.
  const DevToolsConnection::Reply attached = browser->Call(
      "Target.attachToTarget", "{\"targetId\":" + JsonString(targetId) + ",\"flatten\":true}", {}, kWait);
  if (!attached.answered) return {};
  const Text session = attached.message.Field("sessionId");
  const DevToolsConnection::Reply value = browser->Call(
      "Runtime.evaluate", "{\"expression\":" + JsonString(expression) + ",\"returnByValue\":true}",
      session, kWait);
  // Detaches even when the evaluation failed, so no attached session is left behind.
  browser->Call("Target.detachFromTarget", "{\"sessionId\":" + JsonString(session) + "}", {}, kWait);
  // A thrown script exception yields empty, just like an unanswered call.
  if (!value.answered || value.message.TypeOf("exceptionDetails") != JsonDocument::kTypeMissing) {
    return {};
  }
  return LocalToUtf8(value.message.document.GetText("result.result.value", true));
}

bool BrowserUser::Click(const std::string& targetId, const std::string& elementId) {
  // The script yields false while the element is absent, so the loop below retries every 100 ms
  // until the deadline.
  const std::string click = "(function (e) { return e ? (e.click(), true) : false; })"
                            "(document.getElementById(" + JsonString(elementId) + "))";
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < until) {
    if (Evaluate(targetId, click) == "true") return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

bool BrowserUser::Close(const std::string& targetId) {
  const auto browser = session_.Browser();
  return browser != nullptr &&
         browser->Call("Target.closeTarget", "{\"targetId\":" + JsonString(targetId) + "}", {}, kWait)
             .answered;
}
