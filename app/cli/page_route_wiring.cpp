/*
 * Links a web session and a workflow both ways: the workflow gets callbacks that build page
 * sources and read cookies through the session, and the session's settings read the browser choice
 * from the workflow's database.
 */
#include "app/cli/page_route_wiring.h"

#include "app/browser/page_source.h"
#include "app/collection/notices.h"
#include "app/store/browser_setting.h"
#include "app/store/collection_database.h"

void WirePageRoute(const WorkflowPtr& workflow, WebSession& session) {
  // The workflow holds these: they hold it only weakly.
  const std::weak_ptr<Workflow> weak = workflow;
  // The session is captured by reference, so it must outlive the workflow's presses; each call
  // builds a fresh PageSource.
  workflow->makePageSource = [&session, weak]() -> std::shared_ptr<WorkSource> {
    return std::make_shared<PageSource>(session, [weak](const Text& notice) {
      if (const WorkflowPtr held = weak.lock()) ShowNotice(held, notice, false);
    });
  };
  workflow->sessionCookie = [&session] { return session.CookieHeader(); };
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
