#include "app/browser/browser_page.h"

#include <chrono>

#include "app/browser/browser_process.h"
#include "fields/local_utf8.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The size of a reading page's window.
constexpr int kPageWidth = 1280;
constexpr int kPageHeight = 900;

// How long a command may take before the browser counts as no longer answering; opening a
// page waits for the site as well.
constexpr milliseconds kStepWait{10000};
constexpr milliseconds kNavigateWait{30000};
// How often the title is looked at.
constexpr milliseconds kTitleEvery{300};

// How the wheel turns in one scroll: a few steps, each most of the page's height, a moment
// apart. The page asks for more as soon as the first step nears the list's end.
constexpr int kWheelSteps = 5;
constexpr milliseconds kWheelPause{40};

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return text;
}

std::string Base64Decoded(std::string_view text) {
  std::string out;
  unsigned bits = 0;
  int count = 0;
  for (char c : text) {
    int value;
    if (c >= 'A' && c <= 'Z') value = c - 'A';
    else if (c >= 'a' && c <= 'z') value = c - 'a' + 26;
    else if (c >= '0' && c <= '9') value = c - '0' + 52;
    else if (c == '+') value = 62;
    else if (c == '/') value = 63;
    else continue;  // padding and line breaks
    bits = (bits << 6) | static_cast<unsigned>(value);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  return out;
}

std::string WholeText(double value) { return std::to_string(static_cast<long long>(value)); }

}  // namespace

std::string WatchedPathOf(const std::string& url, const PageWatch& watch) {
  constexpr std::string_view kScheme = "https://";
  if (Lower(url.substr(0, kScheme.size())) != kScheme) return {};
  const std::size_t hostEnd = url.find_first_of("/?#", kScheme.size());
  const std::string host = url.substr(kScheme.size(), hostEnd - kScheme.size());
  if (host.empty() || Lower(host) != Lower(watch.webHost)) return {};
  if (hostEnd == std::string::npos || url[hostEnd] != '/') return {};
  const std::size_t pathEnd = url.find_first_of("?#", hostEnd);
  const std::string path = url.substr(hostEnd, pathEnd - hostEnd);
  for (const std::string& watched : watch.paths) {
    if (path == watched) return watched;
  }
  return {};
}

bool TitleNeedsUser(const Text& title) {
  return title.find(Utf8ToLocal("验证码")) != Text::npos ||
         title.find(Utf8ToLocal("浏览器版本过低")) != Text::npos;
}

std::unique_ptr<BrowserPage> BrowserPage::Open(std::shared_ptr<DevToolsConnection> connection,
                                               const PageWatch& watch, bool headless,
                                               const std::string& url, std::string& why) {
  std::unique_ptr<BrowserPage> page(new BrowserPage(connection, watch, headless));
  std::string target = "{\"url\":\"about:blank\",\"newWindow\":true,\"background\":true,\"width\":" +
                       std::to_string(kPageWidth) + ",\"height\":" + std::to_string(kPageHeight);
  // Out of the user's way until the page needs them.
  if (!headless) target += ",\"left\":" + std::to_string(kOffScreenLeft) + ",\"top\":0";
  target += "}";
  const DevToolsConnection::Reply made = connection->Call("Target.createTarget", target, {}, kStepWait);
  if (!made.answered) {
    why = "no page: " + made.error;
    return nullptr;
  }
  page->targetId_ = made.message.Field("targetId");
  const DevToolsConnection::Reply attached = connection->Call(
      "Target.attachToTarget",
      "{\"targetId\":" + JsonString(page->targetId_) + ",\"flatten\":true}", {}, kStepWait);
  if (!attached.answered) {
    why = "the page cannot be attached: " + attached.error;
    return nullptr;
  }
  page->sessionId_ = attached.message.Field("sessionId");
  page->mailbox_ = connection->Listen(page->sessionId_);
  page->follower_ = std::thread([raw = page.get()] { raw->Follow(); });
  const std::string& session = page->sessionId_;
  // The answers' bodies are kept by the browser until read: room for a few large ones.
  const char* const steps[][2] = {
      {"Inspector.enable", "{}"},
      {"Network.enable", "{\"maxTotalBufferSize\":100000000,\"maxResourceBufferSize\":33554432}"},
      // The page believes it has the focus, as the page in front of a user does.
      {"Emulation.setFocusEmulationEnabled", "{\"enabled\":true}"},
  };
  for (const auto& step : steps) {
    const DevToolsConnection::Reply done = connection->Call(step[0], step[1], session, kStepWait);
    if (!done.answered) {
      why = std::string(step[0]) + " failed: " + done.error;
      return nullptr;
    }
  }
  const DevToolsConnection::Reply navigated =
      connection->Call("Page.navigate", "{\"url\":" + JsonString(url) + "}", session, kNavigateWait);
  if (!navigated.answered) {
    why = "the page cannot be opened: " + navigated.error;
    return nullptr;
  }
  return page;
}

BrowserPage::~BrowserPage() {
  stopping_ = true;
  if (mailbox_ != nullptr) connection_->StopListening(sessionId_);
  if (follower_.joinable()) follower_.join();
  if (!targetId_.empty()) {
    connection_->Call("Target.closeTarget", "{\"targetId\":" + JsonString(targetId_) + "}", {},
                      milliseconds(3000));
  }
}

void BrowserPage::End(PageInbox::Ended how) {
  {
    std::lock_guard lock(inbox_->mutex);
    if (inbox_->ended == PageInbox::Ended::No) inbox_->ended = how;
  }
  inbox_->changed.notify_all();
}

void BrowserPage::Follow() {
  auto nextTitle = Clock::now();
  while (!stopping_) {
    DevToolsMessage event;
    if (mailbox_->Next(event, std::min(nextTitle, Clock::now() + kTitleEvery))) {
      Take(event);
    } else if (mailbox_->Closed()) {
      if (stopping_) return;
      // The page went while it was read: its window was closed, unless the browser went.
      End(connection_->Open() ? PageInbox::Ended::ClosedByUser : PageInbox::Ended::BrowserGone);
      return;
    }
    if (Clock::now() >= nextTitle) {
      CheckTitle();
      nextTitle = Clock::now() + kTitleEvery;
    }
  }
}

void BrowserPage::Take(const DevToolsMessage& event) {
  const Text& method = event.method;
  if (method == "Network.requestWillBeSent") {
    const Text id = event.Field("requestId");
    // A redirect ends the hop before under the same id: only where it leads counts.
    watched_.erase(id);
    const std::string url = LocalToUtf8(event.Field("request.url"));
    const std::string path = WatchedPathOf(url, watch_);
    if (!path.empty()) watched_[id] = {path, url, 0};
  } else if (method == "Network.responseReceived") {
    const auto found = watched_.find(event.Field("requestId"));
    if (found == watched_.end()) return;
    // What a worker of the page made up is no answer of the service.
    if (event.TypeOf("response.fromServiceWorker") == JsonDocument::kTypeBoolean &&
        event.Number("response.fromServiceWorker") != 0) {
      watched_.erase(found);
      return;
    }
    found->second.status = static_cast<int>(event.Number("response.status"));
  } else if (method == "Network.loadingFinished") {
    const auto found = watched_.find(event.Field("requestId"));
    if (found == watched_.end()) return;
    const Watched request = found->second;
    watched_.erase(found);
    if (request.status != 0) ReadBody(event.Field("requestId"), request);
  } else if (method == "Network.loadingFailed") {
    watched_.erase(event.Field("requestId"));
  } else if (method == "Inspector.targetCrashed") {
    End(PageInbox::Ended::BrowserGone);
  }
}

void BrowserPage::ReadBody(const Text& requestId, const Watched& request) {
  const DevToolsConnection::Reply reply = connection_->Call(
      "Network.getResponseBody", "{\"requestId\":" + JsonString(requestId) + "}", sessionId_,
      kStepWait);
  if (!reply.answered) return;
  PageInbox::Answer answer{request.path, request.url, request.status, reply.message.Field("body")};
  if (reply.message.TypeOf("base64Encoded") == JsonDocument::kTypeBoolean &&
      reply.message.Number("base64Encoded") != 0) {
    answer.body = Utf8ToLocal(Base64Decoded(answer.body));
  }
  {
    std::lock_guard lock(inbox_->mutex);
    inbox_->answers.push_back(std::move(answer));
  }
  inbox_->changed.notify_all();
}

void BrowserPage::CheckTitle() {
  const DevToolsConnection::Reply info = connection_->Call(
      "Target.getTargetInfo", "{\"targetId\":" + JsonString(targetId_) + "}", {}, kStepWait);
  if (!info.answered) return;
  const bool needsUser = TitleNeedsUser(info.message.Field("targetInfo.title"));
  {
    std::lock_guard lock(inbox_->mutex);
    if (inbox_->needsUser == needsUser) return;
    inbox_->needsUser = needsUser;
  }
  inbox_->changed.notify_all();
}

void BrowserPage::Scroll() {
  const DevToolsConnection::Reply metrics =
      connection_->Call("Page.getLayoutMetrics", "{}", sessionId_, kStepWait);
  double width = kPageWidth, height = kPageHeight;
  if (metrics.answered && metrics.message.Number("cssLayoutViewport.clientHeight") > 0) {
    width = metrics.message.Number("cssLayoutViewport.clientWidth");
    height = metrics.message.Number("cssLayoutViewport.clientHeight");
  }
  const std::string at = ",\"x\":" + WholeText(width / 2) + ",\"y\":" + WholeText(height / 2);
  connection_->Call("Input.dispatchMouseEvent", "{\"type\":\"mouseMoved\"" + at + "}", sessionId_,
                    kStepWait);
  const std::string wheel = "{\"type\":\"mouseWheel\"" + at + ",\"deltaX\":0,\"deltaY\":" +
                            WholeText(std::max(300.0, height * 0.8)) + "}";
  for (int step = 0; step < kWheelSteps; ++step) {
    if (step > 0) std::this_thread::sleep_for(kWheelPause);
    if (!connection_->Call("Input.dispatchMouseEvent", wheel, sessionId_, kStepWait).answered) return;
  }
}

bool BrowserPage::ShowToUser() {
  if (headless_) return false;
  const DevToolsConnection::Reply window = connection_->Call(
      "Browser.getWindowForTarget", "{\"targetId\":" + JsonString(targetId_) + "}", {}, kStepWait);
  if (window.answered) {
    connection_->Call("Browser.setWindowBounds",
                      "{\"windowId\":" + WholeText(window.message.Number("windowId")) +
                          ",\"bounds\":{\"windowState\":\"normal\",\"left\":60,\"top\":40,\"width\":" +
                          std::to_string(kPageWidth) + ",\"height\":" + std::to_string(kPageHeight) + "}}",
                      {}, kStepWait);
  }
  return connection_->Call("Target.activateTarget", "{\"targetId\":" + JsonString(targetId_) + "}",
                           {}, kStepWait)
      .answered;
}
