#pragma once
// The cursor of the direct route's list of an author's posts: each page is asked located at
// a work, the first at the list's start, each later one at the last work of the page
// before, with the time of the last work the collection took as new (the looked-up work's
// at first): the service finds the page by the work's id, and the requests have always been
// made so. A page whose last work was asked at before would come again: the list ends
// there, without asking.

#include <functional>
#include <set>

#include "app/works/work_source.h"

class LocatedListing : public WorksListing {
 public:
  // ask: the page located at a point, as the source asks it.
  using Ask = std::function<WorksPage(const ListingPoint& at)>;
  LocatedListing(ListingPoint start, Ask ask);

  WorksPage Next() override;
  void TakenAsNew(const Work& work) override;

 private:
  const Ask ask_;
  ListingPoint at_;
  std::set<Text> located_;  // the works a page was asked at
  bool handedOutWorks_ = false;  // the last page asked held works
};
