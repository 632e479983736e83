#pragma once
// The web session wired to the workflow, as the window and the command line both wire it:
// the collection's page route (a PageSource made when a collection first needs it) and the
// session's login cookies for the direct requests. What only a window has (the "登录抖音"
// button, the login shown) is app/desktop/web_session_wiring.h. Making the wiring starts no
// browser.

#include <string>

#include "app/browser/web_session.h"
#include "app/collection/workflow.h"

// The session lives at least as long as the workflow's presses.
void WirePageRoute(const WorkflowPtr& workflow, WebSession& session);

// The session's settings as the program makes them: its profile folder "浏览器资料" beside
// the program (programDirectory: UTF-8), and the browser set in the database.
WebSessionSettings ProgramWebSessionSettings(const WorkflowPtr& workflow,
                                             const std::string& programDirectory);
