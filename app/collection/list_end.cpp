#include "app/collection/list_end.h"

bool HeadsByPin(const Work& work, ListOrder order) {
  return work.pinned && (order == ListOrder::LocatedPosts || order == ListOrder::NewestPosts);
}

void PageTally::Count(bool pinned, WorkStanding standing) {
  if (pinned) return;
  ++unpinned;
  switch (standing) {
    case WorkStanding::BeforeRange:
      ++olderUnpinned;
      break;
    case WorkStanding::Owed:
    case WorkStanding::Known:
      ++heldUnpinned;
      break;
    case WorkStanding::New:
    case WorkStanding::AfterRange:
      break;
  }
}

bool PageEndsList(const WorksPage& page, const PageTally& tally, bool owedLeft) {
  switch (page.order) {
    case ListOrder::LocatedPosts:
      // Newest first: past the range's start, the rest, older still, holds nothing to take.
      // A page of known works ends it, unless owed works are still to be met further down:
      // then it goes on to the end of the list.
      return tally.AllOlder() || (tally.AllKnown() && (!owedLeft || page.last));
    case ListOrder::NewestPosts:
      // The same, and the list's end ends it; a page the direct route met already does not.
      return tally.AllOlder() || page.last ||
             (page.pastResumePoint && tally.AllKnown() && !owedLeft);
    case ListOrder::NewestAdded:
      // The last added first: a page of works held ends it as for an author, but old works
      // do not (a work made long ago may have been added yesterday).
      return page.last || (page.pastResumePoint && tally.AllHeld() && !owedLeft);
    case ListOrder::Episodes:
      // Short, and the first episode first: listed to its end each time.
      return page.last;
  }
  return true;
}
