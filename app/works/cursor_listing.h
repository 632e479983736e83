#pragma once
// The cursor of a list whose answers say where the next page starts (a 合集's works, likes,
// favourites): the first page is asked at cursor "0", each later one at the cursor the page
// before gave. The list ends after its last page, and where the cursor stops moving (or is
// not given), without asking again.

#include <functional>

#include "app/works/work_source.h"

class CursorListing : public WorksListing {
 public:
  // ask: the page at a cursor, as the source asks it; order: how the list is ordered.
  using Ask = std::function<WorksPage(const Text& cursor)>;
  CursorListing(ListOrder order, Ask ask);

  WorksPage Next() override;

 private:
  const ListOrder order_;
  const Ask ask_;
  Text cursor_ = "0";
  bool ended_ = false;
};
