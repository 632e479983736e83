// The listing loop: pages through the author's works, eight per request, located at the
// pasted work, and lists, records and downloads every work not taken before.

#include <chrono>
#include <map>
#include <set>
#include <string>

#include "app/collection/collection.h"
#include "app/collection/notices.h"
#include "app/messages/page_route_texts.h"
#include "app/messages/refusal_texts.h"
#include "app/messages/workflow_texts.h"
#include "app/messages/write_texts.h"
#include "app/platform/worker_threads.h"
#include "app/store/author_archive.h"
#include "app/store/collection_database.h"
#include "fields/local_utf8.h"

namespace {

// The list has its five columns once; every later collection adds rows under them.
void AppendColumns(Desktop& desktop) {
  if (desktop.ColumnCount() > 0) return;
  desktop.AppendColumn(Utf8ToLocal("编号"), 60);
  desktop.AppendColumn(Utf8ToLocal("标题"), 100);
  desktop.AppendColumn("ID", 100);
  desktop.AppendColumn(Utf8ToLocal("下载"), 60);
  desktop.AppendColumn(Utf8ToLocal("无水印地址"), 350);
}

// Why the listing stopped at a page that brought no works and no end; listed works were
// listed before it.
Text ListingStopNotice(const WorksPage& page, int listed, bool cookieSet) {
  switch (page.verdict) {
    case PageVerdict::Refused:
      return ListingRefusedNotice(listed, page.refusal, page.status, cookieSet);
    case PageVerdict::Untrusted:
      return CertificateUntrustedNotice();
    case PageVerdict::Stalled:
      return PageStalledNotice(listed, page.stall, page.loggedIn);
    case PageVerdict::Unreachable:
    case PageVerdict::Works:
    case PageVerdict::End:
      break;
  }
  return ListingUnreachableNotice(listed);
}

// A page's works against the date range: once every work of a page but the pinned ones was
// made before the range, the rest of the listing, older still, holds nothing to take.
struct DateCounts {
  size_t unpinned = 0;
  size_t olderUnpinned = 0;

  // True when the work lies outside the range and is passed over.
  bool PassOver(const Work& work, Collection::DatePlace place) {
    if (!work.pinned) ++unpinned;
    if (place == Collection::DatePlace::Inside) return false;
    if (place == Collection::DatePlace::Older && !work.pinned) ++olderUnpinned;
    return true;
  }
  bool AllOlder() const { return unpinned > 0 && olderUnpinned == unpinned; }
};

// Whether a work the page route met lies past where the direct route stopped: published
// before that work. The work itself is not past it: a page that ends with it holds nothing
// the direct route did not meet, so the list goes on to the works after it.
bool Passes(const Work& work, const ListingPoint& stop) {
  if (work.id == stop.workId) return false;
  const std::optional<std::int64_t> time = CreateSeconds(work.createTime);
  const std::optional<std::int64_t> stopTime = CreateSeconds(stop.createTime);
  return time && stopTime && *time < *stopTime;
}

}  // namespace

void Collection::ListAuthorWorks() {
  Desktop& desktop = *workflow_->desktop;
  CollectorState& state = *workflow_->state;
  const WorkflowTimings& timings = workflow_->timings;
  AppendColumns(desktop);
  AuthorArchive archive =
      ReadAuthorArchive(state.Database(), lookedUpWork_.authorNickname, folder_);
  highestKey_ = archive.highestKey;
  std::map<Text, Text>& owed = archive.owed;
  std::set<Text> located;  // the works the listing was asked at

  // Each page is located at the last work of the one before. The time that goes with it is
  // that of the last work taken as new (the looked-up work's at first): the service finds
  // the page by the work's id, and the requests have always been made so.
  ListingPoint at{linkedWorkId_, lookedUpWork_.createTime};
  // Where the direct route stopped: the last work it met (the looked-up work before any).
  // A page route that goes on from there ends no earlier than past it.
  ListingPoint directStop = at;
  WorkSource* source = source_.get();
  bool throughPage = false;
  bool pastDirectStop = false;
  if (fromNewest_) {
    // An update lists from the author's newest work, which only the author's page gives.
    source = PageRoute();
    if (source == nullptr) {
      std::lock_guard lock(mutex_);
      listingStopReason_ = NoAuthorPageNotice();
      return;
    }
    throughPage = true;
    pastDirectStop = true;
    at = ListingPoint{};
  }
  int failedPagesInARow = 0;
  for (;;) {
    located.insert(at.workId);
    const WorksPage page = source->AuthorPage(lookedUpWork_.authorSecUid, at);
    if (page.verdict == PageVerdict::End) break;
    if (page.verdict != PageVerdict::Works) {
      // A refused or unanswered page says nothing about the author: ask again a few times
      // (a certificate that did not verify will not verify now, a stalled page brought
      // nothing after several scrolls already), then stop and say why.
      const bool again = page.verdict != PageVerdict::Untrusted &&
                         page.verdict != PageVerdict::Stalled &&
                         ++failedPagesInARow <= timings.emptyPageRetries;
      // A direct page that stays refused goes on through the author's web page, from the
      // newest works.
      if (!again && !throughPage && page.verdict == PageVerdict::Refused && PageRoute() != nullptr) {
        throughPage = true;
        source = PageRoute();
        ShowNotice(workflow_, ListingThroughPageNotice(listed_), false);
        at = ListingPoint{};
        failedPagesInARow = 0;
        continue;
      }
      if (!again) {
        const Text reason = ListingStopNotice(page, listed_, cookieSet_);
        std::lock_guard lock(mutex_);
        listingStopReason_ = reason;
        break;
      }
      PauseMilliseconds(timings.emptyPageRetryPauseMilliseconds);
      continue;
    }
    failedPagesInARow = 0;
    bool unrecorded = false;  // a new work's record could not be written: the listing ends
    size_t seen = 0;
    size_t pinned = 0;
    DateCounts dates;
    for (const Work& work : page.works) {
      at.workId = work.id;
      if (work.pinned) ++pinned;
      if (!throughPage && !work.pinned) directStop = {work.id, work.createTime};
      if (throughPage && !work.pinned && Passes(work, directStop)) pastDirectStop = true;
      const DatePlace place = PlaceInDateRange(work);
      if (dates.PassOver(work, place)) {
        // Made before the range: settled, as a known work is.
        if (place == DatePlace::Older && !work.pinned) ++seen;
        continue;
      }
      const bool isNew = state.seenSet.Add(work.id);
      const auto owedWork = owed.find(work.id);
      const auto recordedWork = archive.recorded.find(work.id);
      // Recorded works count as known also while the start-up fill has not reached them.
      bool known = true;
      if (owedWork != owed.end()) {
        ListOwedWork(owedWork->second, work);
        owed.erase(owedWork);
      } else if (recordedWork != archive.recorded.end()) {
        // A recorded image post whose video arrived may still miss pictures, and any work
        // its chosen cover or music: the archive cannot tell without the work, so each one
        // met is looked at, once. (A post that lists more pictures than are read is never
        // whole; what can be saved of it is asked for.)
        const bool extras = options_.saveCover || options_.saveMusic;
        if ((!work.post.pictures.empty() || extras) &&
            !MissingParts(PlanOf(recordedWork->second, work)).empty()) {
          ListOwedWork(recordedWork->second, work);
        } else {
          MeetWork(recordedWork->second, work);
        }
      } else if (isNew) {
        known = false;
        if (!ListNewWork(work, at)) {
          unrecorded = true;
          break;
        }
      }
      if (known && !work.pinned) ++seen;
      if (recordedWork != archive.recorded.end()) archive.recorded.erase(recordedWork);
    }
    // A page of known works ends the listing, unless works owed a video are still to be
    // met further down: then it goes on to the end of the listing, never asking twice at
    // the same work. Pinned works head the first page whatever their age: they never make
    // a page one of known works. The page route goes on at least past where the direct
    // route stopped, and ends with its list. Past the range's start, the rest of the list,
    // older still, holds nothing to take.
    if (unrecorded) break;
    const size_t unpinned = page.works.size() - pinned;
    const bool pageOfKnownWorks = unpinned > 0 && seen == unpinned;
    if (dates.AllOlder()) break;
    if (throughPage) {
      if (page.last || (pastDirectStop && pageOfKnownWorks && owed.empty())) break;
      continue;
    }
    // At a work asked at before (a page of pinned works alone, or works the range passed
    // over, can leave the last work unmoved) the same page would come again.
    if (located.count(at.workId) > 0) break;
    if (pageOfKnownWorks && (owed.empty() || page.last)) break;
  }
}

WorkSource* Collection::PageRoute() {
  if (!pageSource_ && workflow_->makePageSource) pageSource_ = workflow_->makePageSource();
  return pageSource_.get();
}

bool Collection::ListNewWork(const Work& work, ListingPoint& at) {
  // The pause after a work counts from its start: its row, record and download's start
  // take their time within it, so works follow each other at the pace set and no slower.
  const auto started = std::chrono::steady_clock::now();
  CollectorState& state = *workflow_->state;
  // The author's own count goes on: one above every key of the author's section, so no
  // record is ever written over, whatever the row's place in the window.
  const std::int64_t number = highestKey_ + 1;
  const Text key = std::to_string(number);
  const int row = AppendWorkRow(key, work);
  at.createTime = work.createTime;
  // The record comes before the download: a work is never on disk without one.
  const WriteResult recorded = state.Database().AddWorkRecord(
      lookedUpWork_.authorNickname, number, work.id, ChosenVideo(work).shownAddress);
  if (!recorded) {
    RefuseUnrecordedWork(row, key, work, recorded.error);
    return false;
  }
  highestKey_ = number;
  ++newWorks_;
  workflow_->desktop->ScrollToRow(row);
  FetchRowWork(row, key, work);
  PauseMillisecondsSince(started, workflow_->timings.pauseAfterNewWorkMilliseconds);
  return true;
}

void Collection::RefuseUnrecordedWork(int row, const Text& number, const Work& work,
                                      WriteError error) {
  // Not taken: a later collection meets the work as new, and records and fetches it then.
  workflow_->state->seenSet.Remove(work.id);
  ++failed_;
  const Text database = workflow_->state->Database().Path();
  Desktop& desktop = *workflow_->desktop;
  desktop.SetCell(row, 3, FailedMark());
  desktop.SetRowTooltip(row, RecordNotWrittenTooltip(database, error));
  desktop.ScrollToRow(row);
  const Text reason = RecordNotWrittenNotice(database, number, error);
  std::lock_guard lock(mutex_);
  listingStopReason_ = reason;
}

void Collection::ListOwedWork(const Text& key, const Work& work) {
  const auto started = std::chrono::steady_clock::now();
  const int row = AppendWorkRow(key, work);
  workflow_->desktop->ScrollToRow(row);
  FetchRowWork(row, key, work);
  PauseMillisecondsSince(started, workflow_->timings.pauseAfterNewWorkMilliseconds);
}

void Collection::FetchRowWork(int row, const Text& number, const Work& work) {
  MeetWork(number, work);
  WorkPlan plan = PlanOf(number, work);
  // What a failed download of an earlier run left empty goes, so it is fetched again.
  DeleteEmptyParts(plan);
  const bool complete = WorkComplete(plan);
  const std::size_t index = KeepRow(row, number, std::move(plan));
  if (complete) {
    workflow_->desktop->SetCell(row, 3, DownloadedMark());
  } else {
    StartDownload(index);
  }
}
