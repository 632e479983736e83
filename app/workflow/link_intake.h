#pragma once
// The start of a collection: the collect button, the pasted link, the work lookup.

#include "app/workflow/workflow.h"

// CollectButton clicked, on the window thread: without a save folder, asks for one first and
// starts nothing when none is chosen (EnsureSaveFolder). Then removes every space (0x20)
// from LinkEdit's text, starts the CollectWorker, shows "采集中" on the button and disables
// it.
void OnCollectClicked(const WorkflowPtr& workflow);

// Body of the CollectWorker: turns the first link of LinkEdit's text into workId (see
// work_links.h), runs LookupWork and starts the ListingWorker. A text that names no work
// gets the message box, and the collection ends there with the button given back.
void CollectFromLink(const WorkflowPtr& workflow);

// Asks the detail API about workId: secUid, createTime and nickname; creates the author
// folder inside the save folder when it is not there.
void LookupWork(Workflow& workflow);
