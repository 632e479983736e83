#pragma once
// The start of a collection: the collect button, the pasted link, the work lookup.

#include "app/workflow/workflow.h"

// CollectButton clicked, on the window thread: without a save folder, asks for one first and
// starts nothing when none is chosen (EnsureSaveFolder). Then removes every space (0x20)
// from LinkEdit's text, shows "采集中" on the button, disables it and starts the
// CollectWorker.
void OnCollectClicked(const WorkflowPtr& workflow);

// Body of the CollectWorker: reads the user's cookie (a notice when it cannot be sent), turns
// the first link of LinkEdit's text into workId (see work_links.h), runs LookupWork and
// starts the ListingWorker. A text that names no work gets the message box; a short link or
// lookup the service refused or could not answer gets a notice that says so. Either way the
// collection ends there with the button given back and nothing listed or recorded.
void CollectFromLink(const WorkflowPtr& workflow);

// Asks the detail API about workId: secUid, createTime and nickname; creates the author
// folder inside the save folder when it is not there. Returns the notice that tells why the
// answer gives no author (no such work, a private one, a refusal, no service), and then
// changes nothing; the empty text when the work and its author came.
Text LookupWork(Workflow& workflow);
