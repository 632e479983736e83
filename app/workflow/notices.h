#pragma once
// Balloon notices at the centre of the primary screen, each shown by its own NoticeWorker.

#include "app/workflow/workflow.h"

// Starts a detached NoticeWorker that shows a copy of text in the balloon at (screen width
// / 2, screen height / 2), with autoHide as given. Notices appear in the order they were
// asked for: a worker waits until the notices asked before it are shown.
void ShowNotice(const WorkflowPtr& workflow, const Text& text, bool autoHide);
