#pragma once
// The listing loop: pages through the author's works, eight per request, located at the
// pasted work, and lists, records and downloads every work not taken before.

#include "app/workflow/workflow.h"

// Body of the ListingWorker. Appends the five columns, lists page after page until a page
// brings nothing new (or a page without works stays so after its re-asks), then starts
// the VerifyWorker.
void ListAuthorWorks(const WorkflowPtr& workflow);
