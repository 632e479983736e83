#pragma once
// The web session wired to the workflow and the window: the collection's page route (a
// PageSource made when a collection first needs it), the session's login cookies for the
// direct requests, the "登录抖音" button and what it says, and "我的喜欢" and "我的收藏",
// which take a click once the login is there. Making the wiring starts no
// browser; a profile that holds the login of an earlier run is read at once (on a thread
// of the session's), so its login counts from the first press.

#include <QString>

#include "app/browser/web_session.h"
#include "app/collection/workflow.h"

class MainWindow;

void WireWebSession(const WorkflowPtr& workflow, WebSession& session, MainWindow& window);

// The session's settings as the program makes them: its profile folder "浏览器资料" beside
// the program (programDirectory: UTF-8), and the browser set in the database.
WebSessionSettings ProgramWebSessionSettings(const WorkflowPtr& workflow,
                                             const std::string& programDirectory);
