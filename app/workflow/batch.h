#pragma once
// Several links in one press of "采集": one author after another, each a whole collection
// (lookup, listing, verify pass, its notices), in the order pasted. The button stays taken
// until the last link has had its turn; a batch of several links ends with one summary of
// them all, a single link as a collection always ended.

#include <vector>

#include "app/workflow/workflow.h"

// How the collection of one link ended.
struct CollectionEnd {
  enum class Kind {
    Collected,  // the author was collected: the state holds that collection's tallies
    Failed,     // the link gave no author to collect
    Skipped,    // an earlier link of the batch had collected its author
  };
  Kind kind = Kind::Collected;
  // What the user is told of this link at once: the summary, or why it failed. Empty for
  // a link that names no work: a single link gets the message box then.
  Text notice;
  Text reason;  // Failed: why, in a few words, for the summary of the batch
};

// Collects links (at least one) one after another, from the first, on this worker.
void CollectBatch(const WorkflowPtr& workflow, std::vector<Text> links);

// The end of one link's collection, on whichever worker ends it: the next link's
// collection starts on a new worker; after the last, the button comes back and the
// summary is shown.
void EndCollection(const WorkflowPtr& workflow, const CollectionEnd& end);
