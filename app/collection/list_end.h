#pragma once
// When a page ends its list: one rule per order of list, a pure function of the page and of
// how its works stood (work_standing.h), so each rule is one table of cases
// (tests/collection/list_end_test.cpp).

#include <cstddef>

#include "app/collection/work_standing.h"
#include "app/works/work_source.h"

// How the works of one page stood. Pinned works head an author's first page whatever their
// age: they never make a page one of known works, nor one of old works.
struct PageTally {
  size_t unpinned = 0;
  size_t knownUnpinned = 0;  // owed, known, or made before the range
  size_t olderUnpinned = 0;  // made before the range

  void Count(bool pinned, WorkStanding standing);
  bool AllKnown() const { return unpinned > 0 && knownUnpinned == unpinned; }
  bool AllOlder() const { return unpinned > 0 && olderUnpinned == unpinned; }
};

// Whether the list ends after page. owedLeft: recorded works owed a file that the listing
// has not met yet (a page of known works does not end the list while some are left, unless
// it is the last one).
bool PageEndsList(const WorksPage& page, const PageTally& tally, bool owedLeft);
