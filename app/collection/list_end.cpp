#include "app/collection/list_end.h"

void PageTally::Count(bool pinned, WorkStanding standing) {
  if (pinned) return;
  ++unpinned;
  switch (standing) {
    case WorkStanding::BeforeRange:
      ++olderUnpinned;
      ++knownUnpinned;
      break;
    case WorkStanding::Owed:
    case WorkStanding::Known:
      ++knownUnpinned;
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
  }
  return true;
}
