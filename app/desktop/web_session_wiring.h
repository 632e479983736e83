#pragma once
// The web session wired to the workflow and the window: the collection's page route (a
// PageSource made when a collection first needs it), the session's login cookies for the
// direct requests, the "登录抖音" button and what it says. Making the wiring starts no
// engine; a profile that holds cookies of an earlier run is opened at once, so its login
// counts from the first press.

#include "app/collection/workflow.h"

class MainWindow;
class WebSession;

void WireWebSession(const WorkflowPtr& workflow, WebSession& session, MainWindow& window);
