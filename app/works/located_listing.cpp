#include "app/works/located_listing.h"

LocatedListing::LocatedListing(ListingPoint start, Ask ask)
    : ask_(std::move(ask)), at_(std::move(start)) {}

WorksPage LocatedListing::Next() {
  // A page of pinned works alone, or of works the collection passed over, can leave the
  // last work where it was: the same page would come again.
  if (handedOutWorks_ && located_.count(at_.workId) > 0) {
    WorksPage end;
    end.verdict = PageVerdict::End;
    return end;
  }
  located_.insert(at_.workId);
  WorksPage page = ask_(at_);
  page.order = ListOrder::LocatedPosts;
  handedOutWorks_ = page.verdict == PageVerdict::Works;
  if (handedOutWorks_ && !page.works.empty()) at_.workId = page.works.back().id;
  return page;
}

void LocatedListing::TakenAsNew(const Work& work) { at_.createTime = work.createTime; }
