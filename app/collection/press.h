#pragma once
// What a press of "采集" or "更新全部作者" reads at its start, and the two buttons while it
// runs: both are taken when a press starts and given back together when it ends.

#include <memory>

#include "app/collection/workflow.h"
#include "app/service/fetch_page_text.h"
#include "app/store/collection_options.h"

// What the press hands each of its service requests: the service's hosts, the user's cookie
// read afresh (so an edited file counts without a restart; one that cannot be sent is said
// once and left out) and the certificates a cookie-carrying request trusts (those of the
// video downloads).
ServiceSession SessionOfPress(const WorkflowPtr& workflow);

// What a press works with once it has something to collect: its source of works (the
// workflow's maker's, or the service asked directly), whether it sends a cookie, and what
// the user chose, read afresh (each value that is no option's named in a notice, and its
// default used). The reports of the press before are forgotten.
struct PressSetup {
  std::shared_ptr<WorkSource> source;
  bool cookieSet = false;
  CollectionOptions options;
};
PressSetup SetUpPress(const WorkflowPtr& workflow, const ServiceSession& session);

// A press starts, on the window thread: it takes the gate (press_gate.h) at stage, which
// both buttons show ("采集中", and for an update "更新中"), and asks for a save folder first
// when there is none (both buttons disabled meanwhile). False, and nothing starts, while
// another press runs, or when no save folder is chosen: then the buttons come back and a
// notice says why.
bool BeginPress(const WorkflowPtr& workflow, PressStage stage);

// A press ends without a summary (a message box said why): the gate and the buttons come
// back.
void EndPress(const WorkflowPtr& workflow);

// The end of a press that found nothing to do: the buttons come back, then the message box
// shows, so they are back while it waits for its OK.
void GiveButtonsBackWithMessage(const WorkflowPtr& workflow, const Text& message);

// The end of a press: the buttons come back, then summary shows. The summary's place among
// the notices is taken first, so whoever sees the buttons back finds it among those asked.
void GiveButtonBackWithSummary(const WorkflowPtr& workflow, const Text& summary);
