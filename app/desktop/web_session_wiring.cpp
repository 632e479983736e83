#include "app/desktop/web_session_wiring.h"

#include <QTimer>

#include "app/browser/page_source.h"
#include "app/collection/driver.h"
#include "app/collection/notices.h"
#include "app/desktop/main_window.h"
#include "app/store/browser_setting.h"
#include "app/store/collection_database.h"

namespace {

// How often the window looks whether the session's login came or went.
constexpr int kLoginLookMilliseconds = 500;

}  // namespace

void WireWebSession(const WorkflowPtr& workflow, WebSession& session, MainWindow& window) {
  // The workflow holds these: they hold it only weakly.
  const std::weak_ptr<Workflow> weak = workflow;
  workflow->makePageSource = [&session, weak]() -> std::shared_ptr<WorkSource> {
    return std::make_shared<PageSource>(session, [weak](const Text& notice) {
      if (const WorkflowPtr held = weak.lock()) ShowNotice(held, notice, false);
    });
  };
  workflow->sessionCookie = [&session] { return session.CookieHeader(); };
  window.SetLoginHandler([&session] { session.ShowLoginWindow(); });
  // The login's own lists, which the window offers once the login is there.
  window.SetOwnLikesHandler([weak] {
    if (const WorkflowPtr held = weak.lock()) OnOwnListClicked(held, ListKind::OwnLikes);
  });
  window.SetOwnFavouritesHandler([weak] {
    if (const WorkflowPtr held = weak.lock()) OnOwnListClicked(held, ListKind::OwnFavourites);
  });
  // The window thread reads the login as it stands; nothing crosses from the session's
  // threads to the window's but that value, under the session's own lock.
  auto* look = new QTimer(&window);
  QObject::connect(look, &QTimer::timeout, &window, [&session, &window, shown = false]() mutable {
    const bool loggedIn = session.LoggedIn();
    if (loggedIn == shown) return;
    shown = loggedIn;
    window.SetLoggedIn(loggedIn);
  });
  look->start(kLoginLookMilliseconds);
  if (session.LeftLoginBefore()) session.ReadLeftLogin();
}

WebSessionSettings ProgramWebSessionSettings(const WorkflowPtr& workflow,
                                             const std::string& programDirectory) {
  WebSessionSettings web;
  web.endpoints = workflow->endpoints;
  web.profileFolder = programDirectory + "/浏览器资料";
  const std::weak_ptr<Workflow> weak = workflow;
  web.configuredBrowser = [weak]() -> std::string {
    const WorkflowPtr held = weak.lock();
    return held ? ReadBrowserSetting(held->state->Database()) : std::string();
  };
  return web;
}
