#pragma once
// The web session wired to the workflow and the window: the collection's page route and the
// session's login cookies for the direct requests (app/cli/page_route_wiring.h, as a run of
// the command line wires them), the "登录抖音" button and what it says, and "我的喜欢" and
// "我的收藏", which take a click once the login is there. Making the wiring starts no
// browser; a profile that holds the login of an earlier run is read at once (on a thread of
// the session's), so its login counts from the first press.

#include "app/browser/web_session.h"
#include "app/cli/page_route_wiring.h"
#include "app/collection/workflow.h"

class MainWindow;

void WireWebSession(const WorkflowPtr& workflow, WebSession& session, MainWindow& window);
