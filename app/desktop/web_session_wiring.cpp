#include "app/desktop/web_session_wiring.h"

#include <QTimer>

#include "app/desktop/main_window.h"

namespace {

// How often the window looks whether the session's login came or went.
constexpr int kLoginLookMilliseconds = 500;

}  // namespace

void WireWebSession(const WorkflowPtr& workflow, WebSession& session, MainWindow& window) {
  WirePageRoute(workflow, session);
  window.SetLoginHandler([&session] { session.ShowLoginWindow(); });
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
