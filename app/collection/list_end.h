#pragma once
// When a page ends its list: one rule per order of list, a pure function of the page and of
// how its works stood (work_standing.h), so each rule is one table of cases
// (tests/collection/list_end_test.cpp).

#include <cstddef>

#include "app/collection/work_standing.h"
#include "app/works/work_source.h"

// Whether the work heads its list by its pin, whatever its age: on an author's posts, where
// pinned works head the first page. A list of others' works ignores their pins.
bool HeadsByPin(const Work& work, ListOrder order);

// How the works of one page stood. Pinned works head an author's first page whatever their
// age: they never make a page one of known works, nor one of old works.
struct PageTally {
  size_t unpinned = 0;
  size_t heldUnpinned = 0;   // owed or known
  size_t olderUnpinned = 0;  // made before the range

  // pinned: the work heads its list by its pin (HeadsByPin).
  void Count(bool pinned, WorkStanding standing);
  // Every work held already.
  bool AllHeld() const { return unpinned > 0 && heldUnpinned == unpinned; }
  // Every work held already or made before the range: settled, on a list ordered by when
  // works were made.
  bool AllKnown() const { return unpinned > 0 && heldUnpinned + olderUnpinned == unpinned; }
  bool AllOlder() const { return unpinned > 0 && olderUnpinned == unpinned; }
};

// Whether the list ends after page. owedLeft: recorded works owed a file that the listing
// has not met yet (a page of known works does not end the list while some are left, unless
// it is the last one).
bool PageEndsList(const WorksPage& page, const PageTally& tally, bool owedLeft);
