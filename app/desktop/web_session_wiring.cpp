#include "app/desktop/web_session_wiring.h"

#include "app/browser/page_source.h"
#include "app/browser/web_session.h"
#include "app/collection/notices.h"
#include "app/desktop/main_window.h"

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
  QObject::connect(&session, &WebSession::LoginChanged, &window, &MainWindow::SetLoggedIn);
  if (session.LeftCookiesBefore()) session.Engine();
}
