#pragma once
// The start of a collection: the collect button, the pasted link, the work lookup.

#include "app/workflow/workflow.h"

// CollectButton clicked, on the window thread: without a save folder, asks for one first and
// starts nothing when none is chosen (EnsureSaveFolder). Then removes every space (0x20)
// from LinkEdit's text, starts the CollectWorker, shows "采集中" on the button and disables
// it.
void OnCollectClicked(const WorkflowPtr& workflow);

// Body of the CollectWorker: turns the link into workId (short link through its redirect
// page, desktop link by its prefix, anything else: the message box and the previous id),
// runs LookupWork and starts the ListingWorker.
void CollectFromLink(const WorkflowPtr& workflow);

// Asks the detail API about workId: secUid, createTime and nickname; creates the author
// folder inside the save folder when it is not there.
void LookupWork(Workflow& workflow);
