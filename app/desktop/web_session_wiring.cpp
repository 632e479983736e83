#include "app/desktop/web_session_wiring.h"

#include <QTimer>

#include "app/collection/driver.h"
#include "app/desktop/main_window.h"

namespace {

// How often the window looks whether the session's login came or went.
constexpr int kLoginLookMilliseconds = 500;

}  // namespace

void WireWebSession(const WorkflowPtr& workflow, WebSession& session, MainWindow& window) {
  WirePageRoute(workflow, session);
  window.SetLoginHandler([&session] { session.ShowLoginWindow(); });
  // The login's own lists, which the window offers once the login is there. The workflow
  // holds the window's handlers: they hold it only weakly.
  const std::weak_ptr<Workflow> weak = workflow;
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
