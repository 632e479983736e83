#pragma once
// One press of "更新全部作者", straight through on one worker: every author section of the
// database, in the order the file holds them, is collected as one author of a batch is,
// from the lookup to the verify pass. The author is learned from the work of the section's
// highest record (collection.h, LookupAuthorOf) and listed from the newest work on the
// author's web page, so what the author published since the last run is reached; the
// listing ends as an incremental one does. One summary ends the press.

#include <optional>

#include "app/collection/update_schedule.h"
#include "app/collection/workflow.h"
#include "app/messages/batch_summary.h"

// UpdateAllButton clicked, on the window thread: begins a press ("采集中", "更新中";
// press.h), which starts nothing while another press runs, or without a save folder when
// none is chosen. Then starts the update's worker.
void OnUpdateAllClicked(const WorkflowPtr& workflow);

// Body of the update's worker. A list's section (one holding "来源") is looked up from that
// address and listed as a pasted link of it is, into the same section. Sections holding
// "不更新=1" are passed over; an author whose
// recorded works are all gone is named, and nothing of its archive touched; an author whose
// lookup the service refused or could not answer is named with why. The buttons come back
// after the last author, with the summary; a database without author sections gets a
// message box instead. Returns what became of each section (none: a report of no section),
// for a run without a window to end with.
UpdateReport UpdateAllAuthors(const WorkflowPtr& workflow);

// The window's look at its schedule (update_schedule.h), on the window thread: reads
// "自动更新间隔" afresh (a refused value: its notice, once, and no schedule) and, when an
// update is due and no press holds the gate, starts one as "更新全部作者" does; when it brings
// new works or something fails, the desktop is told in a notification. Without a save
// folder, or without an author in the database, it starts nothing and asks nothing (the
// interval counts anew). Returns when the next update is due; nullopt when none is
// scheduled.
std::optional<ScheduleClock::time_point> LookAtSchedule(const WorkflowPtr& workflow);
