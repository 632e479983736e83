#pragma once
// The start of a collection: the collect button, the pasted link, the work lookup.

#include <optional>

#include "app/workflow/link_failure.h"
#include "app/workflow/workflow.h"

// CollectButton clicked, on the window thread: without a save folder, asks for one first and
// starts nothing when none is chosen (EnsureSaveFolder). Then removes every space (0x20)
// from LinkEdit's text, shows "采集中" on the button, disables it and starts the
// CollectWorker.
void OnCollectClicked(const WorkflowPtr& workflow);

// Body of the CollectWorker: reads the user's cookie (a notice when it cannot be sent) and
// collects every link of LinkEdit's text (see work_links.h), one author after another
// (batch.h). A text without any link gets the message box, and the button back.
void CollectFromLink(const WorkflowPtr& workflow);

// The collection of one link, on this worker: turns the link into workId, runs LookupWork
// and starts the ListingWorker. A link that names no work, a short link or lookup the
// service refused or could not answer, and an author this batch collected already end the
// link's collection there (EndCollection), with nothing listed or recorded.
void CollectLink(const WorkflowPtr& workflow, const Text& link);

// Asks the detail API about workId: secUid, createTime and nickname; creates the author
// folder inside the save folder when it is not there. Returns why the answer gives no
// author (no such work, a private one, a refusal, no service), and then changes nothing;
// nullopt when the work and its author came.
std::optional<LinkFailure> LookupWork(Workflow& workflow);
