#pragma once
// The listing loop: pages through the author's works, eight per request, located at the
// pasted work, and lists, records and downloads every work not taken before.

#include "app/workflow/workflow.h"

// Body of the ListingWorker. Appends the five columns, lists page after page until a page
// brings nothing new or the listing says it has no more, then starts the VerifyWorker. A
// page the service refuses or does not answer is asked again a few times; when it stays
// so, the listing stops there and keeps why in the state's listingStopReason, for the
// summary. Each row keeps all the addresses of its video (Workflow::rowDownloads).
void ListAuthorWorks(const WorkflowPtr& workflow);
