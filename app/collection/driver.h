#pragma once
// One press of "采集", straight through on one worker: for each link in the link box, in
// order, look up its work and author, list the author's works page after page, wait for
// that collection's downloads and verify its files, and say how it ended; a press of
// several links ends with one summary of them all (collection_batch.h). Downloads and
// notices run on workers of their own; no step starts the next one.

#include <memory>

#include "app/collection/collection_batch.h"
#include "app/collection/collection_report.h"
#include "app/collection/workflow.h"
#include "app/store/collection_options.h"

// CollectButton clicked, on the window thread: begins a press ("采集中"; press.h), which
// starts nothing while another press runs, or without a save folder when none is chosen.
// Then removes every space (0x20) from LinkEdit's text and starts the CollectWorker.
void OnCollectClicked(const WorkflowPtr& workflow);

// Body of the CollectWorker: reads the user's cookie (a notice when it cannot be sent) and
// options, the video quality among them (a notice for each value that is none), and collects every link of LinkEdit's
// text (see work_links.h), one author after another. A text without any link gets the
// message box, and the button back. The button comes back after the last link, with the
// summary. Returns what became of each link (no link at all: a report of none), for a run
// without a window to end with.
BatchReport CollectFromLink(const WorkflowPtr& workflow);

// "我的喜欢" or "我的收藏" clicked (kind OwnLikes or OwnFavourites), on the window thread:
// begins a press as "采集" does, and collects that list of the logged-in user alone, as a
// pasted link of it would be; the link box stays as it is.
void OnOwnListClicked(const WorkflowPtr& workflow, ListKind kind);

// How the collection of one link ended.
struct CollectionEnd {
  enum class Kind {
    Collected,  // the author was collected
    Failed,     // the link gave no author to collect
    Skipped,    // an earlier link of the batch had collected its author
  };
  Kind kind = Kind::Collected;
  // What the user is told of this link at once: the summary, or why it failed. Empty for
  // a link that names no work: a single link gets the message box then.
  Text notice;
  Text reason;  // Failed: why, in a few words, for the summary of the batch
  std::shared_ptr<const CollectionReport> report;  // what became of the collection
};

// The collection of one link, on this worker, from the lookup to the verify pass; its report
// is kept among the press's (Workflow::reports). A link that names no work, a short link or
// lookup the service refused or could not answer, and an author the batch collected
// already end there, with nothing listed or recorded. options: what the user chose; a
// collected author's works tables are written after the verify pass when kept.
CollectionEnd CollectLink(const WorkflowPtr& workflow, const std::shared_ptr<WorkSource>& source,
                          const CollectionBatch& batch, const Text& link, bool cookieSet,
                          const CollectionOptions& options = {});
