#pragma once
// Balloon notices at the centre of the primary screen, each shown by its own NoticeWorker.

#include <cstdint>

#include "app/collection/workflow.h"

// Starts a detached NoticeWorker that shows a copy of text in the balloon at (screen width
// / 2, screen height / 2), with autoHide as given. Notices appear in the order they were
// asked for: a worker waits until the notices asked before it are shown.
void ShowNotice(const WorkflowPtr& workflow, const Text& text, bool autoHide);

// A notice's place in that order, taken before its text is shown.
struct NoticeTurn {
  std::uint64_t turn;
};

// Takes the next place now: a notice that must follow an event the user sees (the button
// coming back) still counts among the notices asked for before that event.
NoticeTurn TakeNoticeTurn(const WorkflowPtr& workflow);
// Shows text in the place taken, as ShowNotice does.
void ShowNoticeInTurn(const WorkflowPtr& workflow, NoticeTurn place, const Text& text, bool autoHide);

// Waits until every notice asked for so far has been shown (handed to the desktop). Not on
// the window thread, where a desktop may show them.
void WaitForNoticesShown(const WorkflowPtr& workflow);
