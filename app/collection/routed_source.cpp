#include "app/collection/routed_source.h"

#include "app/collection/list_end.h"
#include "app/platform/worker_threads.h"

namespace {

// Whether a work of the page route lies past where the direct route stopped: published
// before that work. The work itself is not past it: a page that ends with it holds nothing
// the direct route did not meet, so the list goes on to the works after it.
bool Passes(const Work& work, const ListingPoint& stop) {
  if (work.id == stop.workId) return false;
  const std::optional<std::int64_t> time = CreateSeconds(work.createTime);
  const std::optional<std::int64_t> stopTime = CreateSeconds(stop.createTime);
  return time && stopTime && *time < *stopTime;
}

}  // namespace

class RoutedSource::Listing : public WorksListing {
 public:
  Listing(RoutedSource& source, WorksList list)
      : source_(source), list_(std::move(list)), directStop_(list_.at) {
    current_ = source_.direct_->List(list_);
    if (current_ == nullptr) GoOverToPage();
    // A list the page route starts has no earlier route's works to pass.
    pastDirectStop_ = throughPage_;
  }

  WorksPage Next() override {
    int failedInARow = 0;
    for (;;) {
      if (current_ == nullptr) {
        WorksPage none;
        none.verdict = PageVerdict::Stalled;
        none.stall = PageStall::NoPageRoute;
        return none;
      }
      WorksPage page = current_->Next();
      if (page.verdict == PageVerdict::Works) {
        Mark(page);
        return page;
      }
      if (page.verdict == PageVerdict::End) return page;
      // A refused or unanswered page says nothing about the list: ask again a few times (a
      // certificate that did not verify will not verify now, a stalled page brought nothing
      // after several scrolls already).
      const bool again = page.verdict != PageVerdict::Untrusted &&
                         page.verdict != PageVerdict::Stalled &&
                         ++failedInARow <= source_.patience_.retries;
      // A direct page that stays refused goes on through the page route, from its start.
      if (!again && !throughPage_ && page.verdict == PageVerdict::Refused && GoOverToPage()) {
        if (source_.notices_.listingThroughPage) source_.notices_.listingThroughPage();
        failedInARow = 0;
        continue;
      }
      if (!again) return page;
      PauseMilliseconds(source_.patience_.pauseMilliseconds);
    }
  }

  void TakenAsNew(const Work& work) override {
    if (current_ != nullptr) current_->TakenAsNew(work);
  }

 private:
  // The page route's listing in place of the current one; false, and nothing changed, when
  // there is no page route.
  bool GoOverToPage() {
    WorkSource* page = source_.PageRoute();
    std::unique_ptr<WorksListing> listing = page != nullptr ? page->List(list_) : nullptr;
    if (listing == nullptr) return false;
    current_ = std::move(listing);
    throughPage_ = true;
    // A direct route that met no work leaves nothing to pass.
    pastDirectStop_ = pastDirectStop_ || directStop_.workId.empty();
    return true;
  }

  // Where the direct route stopped: its last work met, pinned ones aside (the looked-up
  // work before any); the page route's pages lie past it once one of its works does. An
  // author's posts are ordered by when they were made, so a work made before the stop lies
  // past it; a list ordered otherwise lies past it from the work after the stop on.
  void Mark(WorksPage& page) {
    for (const Work& work : page.works) {
      if (HeadsByPin(work, page.order)) continue;
      if (!throughPage_) {
        directStop_ = {work.id, work.createTime};
      } else if (page.order == ListOrder::NewestPosts || page.order == ListOrder::LocatedPosts) {
        pastDirectStop_ = pastDirectStop_ || Passes(work, directStop_);
      } else {
        pastDirectStop_ = pastDirectStop_ || metDirectStop_;
        metDirectStop_ = metDirectStop_ || work.id == directStop_.workId;
      }
    }
    // The direct route's own pages have nothing to pass.
    page.pastResumePoint = !throughPage_ || pastDirectStop_;
  }

  RoutedSource& source_;
  const WorksList list_;
  std::unique_ptr<WorksListing> current_;
  bool throughPage_ = false;
  ListingPoint directStop_;
  bool pastDirectStop_ = false;
  bool metDirectStop_ = false;  // the page route handed out the direct route's last work
};

RoutedSource::RoutedSource(std::shared_ptr<WorkSource> direct,
                           std::function<std::shared_ptr<WorkSource>()> makePage,
                           RoutePatience patience, RouteNotices notices)
    : direct_(std::move(direct)),
      makePage_(std::move(makePage)),
      patience_(patience),
      notices_(std::move(notices)) {}

LinkedWorkId RoutedSource::WorkIdOfLink(const Text& link) { return direct_->WorkIdOfLink(link); }

WorkLookup RoutedSource::LookupWork(const Text& workId) {
  WorkLookup lookup = direct_->LookupWork(workId);
  if (lookup.verdict == DetailVerdict::Refused && PageRoute() != nullptr) {
    WorkLookup throughPage = PageRoute()->LookupWork(workId);
    if (throughPage.verdict == DetailVerdict::Work) {
      lookup = std::move(throughPage);
      if (notices_.lookupThroughPage) notices_.lookupThroughPage();
    }
  }
  return lookup;
}

ListLookup RoutedSource::LookupList(const WorksList& list) {
  ListLookup lookup = direct_->LookupList(list);
  // The direct route knows a login only by its cookie; the web session may hold one.
  const bool again = lookup.verdict == ListVerdict::Refused || lookup.verdict == ListVerdict::NeedsLogin;
  if (again && PageRoute() != nullptr) {
    ListLookup throughPage = PageRoute()->LookupList(list);
    // The page's answer counts when it says what the list is; a page that could not tell
    // leaves the direct refusal, which says more.
    if (throughPage.verdict != ListVerdict::Refused && throughPage.verdict != ListVerdict::Unreachable &&
        throughPage.verdict != ListVerdict::Untrusted) {
      lookup = std::move(throughPage);
    }
  }
  return lookup;
}

std::unique_ptr<WorksListing> RoutedSource::List(const WorksList& list) {
  return std::make_unique<Listing>(*this, list);
}

WorkSource* RoutedSource::PageRoute() {
  if (!page_ && makePage_) page_ = makePage_();
  return page_.get();
}
