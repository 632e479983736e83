// The listing loop: takes page after page of the list its source hands out, and lists,
// records and downloads every work not taken before. What each work is to the archive and
// when a page ends the list are the rules of work_standing.h and list_end.h; which route a
// page came by is the source's affair (routed_source.h).

#include <chrono>
#include <map>
#include <set>
#include <string>

#include "app/collection/collection.h"
#include "app/collection/list_end.h"
#include "app/collection/notices.h"
#include "app/messages/list_texts.h"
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
Text ListingStopNotice(const WorksPage& page, int listed, bool cookieSet, bool ofList) {
  switch (page.verdict) {
    case PageVerdict::Refused:
      return ListingRefusedNotice(listed, page.refusal, page.status, cookieSet);
    case PageVerdict::Untrusted:
      return CertificateUntrustedNotice();
    case PageVerdict::Stalled:
      if (ofList && page.stall == PageStall::NoPageRoute) return NoListPageNotice();
      return PageStalledNotice(listed, page.stall, page.loggedIn);
    case PageVerdict::Unreachable:
    case PageVerdict::Works:
    case PageVerdict::End:
      break;
  }
  return ListingUnreachableNotice(listed);
}

}  // namespace

void Collection::ListAuthorWorks() {
  AppendColumns(*workflow_->desktop);
  AuthorArchive archive = ReadAuthorArchive(workflow_->state->Database(), section_, folder_);
  highestKey_ = archive.highestKey;

  // An author's posts start at the looked-up work; an update's at the author's newest work.
  WorksList list = list_;
  if (!OfList() && !fromNewest_) list.at = {linkedWorkId_, lookedUpWork_.createTime};
  const std::unique_ptr<WorksListing> listing = source_->List(list);
  bool metWorks = false;
  for (;;) {
    const WorksPage page = listing->Next();
    if (page.verdict == PageVerdict::End) {
      // A list whose first page is its end holds nothing: nothing is written for it.
      foundEmpty_ = OfList() && !metWorks;
      break;
    }
    if (page.verdict != PageVerdict::Works) {
      const Text reason = ListingStopNotice(page, listed_, cookieSet_, OfList());
      std::lock_guard lock(mutex_);
      listingStopReason_ = reason;
      break;
    }
    metWorks = true;
    PageTally tally;
    bool unrecorded = false;  // a new work's record could not be written: the listing ends
    for (const Work& work : page.works) {
      const WorkStanding standing = StandingOfMet(work, archive);
      tally.Count(HeadsByPin(work, page.order), standing);
      const auto owedWork = archive.owed.find(work.id);
      const auto recordedWork = archive.recorded.find(work.id);
      if (standing == WorkStanding::Owed) {
        ListOwedWork(recordedWork->second, work);
      } else if (standing == WorkStanding::Known && recordedWork != archive.recorded.end()) {
        MeetWork(recordedWork->second, work);
      } else if (standing == WorkStanding::New && !ListNewWork(work, *listing)) {
        unrecorded = true;
        break;
      }
      // Each record is met once: a second meeting in the same listing is a work seen.
      if (owedWork != archive.owed.end()) archive.owed.erase(owedWork);
      if (recordedWork != archive.recorded.end()) archive.recorded.erase(recordedWork);
    }
    if (unrecorded || PageEndsList(page, tally, !archive.owed.empty())) break;
  }
}

WorkStanding Collection::StandingOfMet(const Work& work, const AuthorArchive& archive) {
  WorkFacts facts;
  facts.place = PlaceInDateRange(work);
  if (facts.place != DatePlace::Inside) return StandingOf(facts);
  facts.takenBefore = !Seen().Add(work.id);
  const auto recorded = archive.recorded.find(work.id);
  facts.recorded = recorded != archive.recorded.end();
  facts.videoMissing = archive.owed.count(work.id) > 0;
  // A recorded image post whose video arrived may still miss pictures, and any work its
  // chosen cover or music: the archive cannot tell without the work, so each one met is
  // looked at, once. (A post that lists more pictures than are read is never whole; what
  // can be saved of it is asked for.)
  const bool extras = options_.saveCover || options_.saveMusic;
  facts.partsMissing = facts.recorded && !facts.videoMissing &&
                       (!work.post.pictures.empty() || extras) &&
                       !MissingParts(PlanOf(recorded->second, work)).empty();
  return StandingOf(facts);
}

bool Collection::ListNewWork(const Work& work, WorksListing& listing) {
  // The pause after a work counts from its start: its row, record and download's start
  // take their time within it, so works follow each other at the pace set and no slower.
  const auto started = std::chrono::steady_clock::now();
  CollectorState& state = *workflow_->state;
  // The author's own count goes on: one above every key of the author's section, so no
  // record is ever written over, whatever the row's place in the window.
  const std::int64_t number = highestKey_ + 1;
  const Text key = std::to_string(number);
  const int row = AppendWorkRow(key, work);
  listing.TakenAsNew(work);
  // The record comes before the download: a work is never on disk without one. A list's
  // first record writes where the list is ("来源") with it.
  const WriteResult recorded = state.Database().AddWorkRecord(
      section_, number, work.id, ChosenVideo(work).shownAddress,
      OfList() ? workflow_->endpoints.ListAddress(list_) : Text());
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
  Seen().Remove(work.id);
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
  // A list's folder comes with its first work.
  MakeFolder();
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
