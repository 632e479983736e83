#include "app/workflow/listing_loop.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/platform/file_system.h"
#include "app/platform/worker_threads.h"
#include "app/store/author_archive.h"
#include "app/store/collection_database.h"
#include "app/workflow/downloads.h"
#include "app/workflow/fetch_page_text.h"
#include "app/workflow/file_names.h"
#include "app/workflow/image_post.h"
#include "app/workflow/refusal_texts.h"
#include "app/workflow/service_answers.h"
#include "app/workflow/workflow_texts.h"
#include "fields/local_utf8.h"
#include "json/json_document.h"

namespace {

void AppendColumns(Desktop& desktop) {
  desktop.AppendColumn(Utf8ToLocal("编号"), 60);
  desktop.AppendColumn(Utf8ToLocal("标题"), 100);
  desktop.AppendColumn("ID", 100);
  desktop.AppendColumn(Utf8ToLocal("下载"), 60);
  desktop.AppendColumn(Utf8ToLocal("无水印地址"), 350);
}

// Appends the row of the work whose id, play URL and title are in the state, numbered
// number. Returns its index.
int AppendWorkRow(Workflow& workflow, const Text& number) {
  CollectorState& state = *workflow.state;
  Desktop& desktop = *workflow.desktop;
  const int row = desktop.AppendRow();
  ++state.listedCount;
  state.lastRow = row;
  state.currentRow = row;
  desktop.SetCell(row, 0, number);
  desktop.SetCell(row, 1, state.workTitle.Get());
  desktop.SetCell(row, 2, state.workId.Get());
  desktop.SetCell(row, 4, state.playUrl.Get());
  return row;
}

// What a work of the page is saved as: its video's addresses and, for an image post, its
// pictures.
struct ListedWork {
  std::vector<Text> mirrors;
  ImagePost post;
};

// The files of the work numbered number, titled title, in the collection's author folder.
WorkPlan PlanOf(const Workflow& workflow, const Text& number, const Text& title,
                const Text& workId, const ListedWork& work) {
  const CollectorState& state = *workflow.state;
  return PlanWork(AuthorFolder(state.saveFolder.Get(), state.nickname.Get(), state.secUid.Get()),
                  number, title, workId, work.mirrors, work.post);
}

// Gives the row its plan and file, and starts its download unless the work is complete.
void FetchRowWork(const WorkflowPtr& workflow, int row, const ListedWork& work) {
  Desktop& desktop = *workflow->desktop;
  // The file names are read back from the row, so they always match what the row shows.
  WorkPlan plan = PlanOf(*workflow, desktop.CellText(row, 0), desktop.CellText(row, 1),
                         desktop.CellText(row, 2), work);
  const Text path = plan.parts.back().path;  // the video, VideoFilePath's
  workflow->state->currentFilePath.Set(path);
  desktop.SetRowFile(row, path);
  DeleteEmptyParts(plan);
  const bool complete = WorkComplete(plan);
  workflow->rowDownloads.SetPlan(row, std::move(plan));
  if (complete) {
    desktop.SetCell(row, 3, DownloadedMark());
  } else {
    StartDownloadWorker(workflow, path, row);
  }
}

// Lists one new work whose id, play URL and title are in the state.
void ListNewWork(const WorkflowPtr& workflow, JsonDocument& json, const Text& item,
                 const ListedWork& work) {
  CollectorState& state = *workflow->state;
  // Above every key of the author's section, so no record is ever written over; a first
  // run, and a second author in the same run, keep their row numbers.
  const std::int64_t number =
      std::max<std::int64_t>(workflow->desktop->RowCount() + 1, state.highestKey + 1);
  state.highestKey = number;
  const int row = AppendWorkRow(*workflow, std::to_string(number));
  state.workId.Set(json.GetText(item + "['aweme_id']"));
  state.createTime.Set(json.GetText(item + "['create_time']"));
  state.Database().AddWorkRecord(state.nickname.Get(), number, state.workId.Get(),
                                 state.playUrl.Get());
  workflow->desktop->ScrollToRow(row);
  FetchRowWork(workflow, row, work);
  PauseMilliseconds(workflow->timings.pauseAfterNewWorkMilliseconds);
}

// Lists a recorded work whose files are owed, under the key of its record, and fetches them
// from the addresses of this page: the ones in its record may have expired. Its record
// stays as it is.
void ListOwedWork(const WorkflowPtr& workflow, const Text& key, const ListedWork& work) {
  const int row = AppendWorkRow(*workflow, key);
  workflow->desktop->ScrollToRow(row);
  FetchRowWork(workflow, row, work);
  PauseMilliseconds(workflow->timings.pauseAfterNewWorkMilliseconds);
}

// The page says no page follows it.
bool IsLastPage(const JsonDocument& json) {
  const Text more = json.GetText("['has_more']");
  return more == "0" || more == "false";
}

// Why the listing stopped at a page that brought no works and no end; listed works were
// listed before it.
Text ListingStopNotice(const PageReading& page, int status, int listed, bool cookieSet) {
  switch (page.verdict) {
    case PageVerdict::Refused:
      return ListingRefusedNotice(listed, page.refusal, status, cookieSet);
    case PageVerdict::Untrusted:
      return CertificateUntrustedNotice();
    case PageVerdict::Unreachable:
    case PageVerdict::Works:
    case PageVerdict::End:
      break;
  }
  return ListingUnreachableNotice(listed);
}

}  // namespace

void ListAuthorWorks(const WorkflowPtr& workflow) {
  CollectorState& state = *workflow->state;
  Desktop& desktop = *workflow->desktop;
  AppendColumns(desktop);
  state.firstRow = desktop.RowCount();
  state.listedCount = 0;
  state.failedCount = 0;
  const Text nickname = state.nickname.Get();
  AuthorArchive archive = ReadAuthorArchive(
      state.Database(), nickname, AuthorFolder(state.saveFolder.Get(), nickname, state.secUid.Get()));
  state.highestKey = archive.highestKey;
  std::map<Text, Text>& owed = archive.owed;
  std::set<Text> located;  // the works the listing was asked at

  const ServiceSession session = SessionOf(*workflow);
  state.listingStopReason.Set("");
  JsonDocument json;  // root name "da"
  int failedPagesInARow = 0;
  for (;;) {
    located.insert(state.workId.Get());
    const ServiceAnswer answer = FetchServiceAnswer(
        workflow->endpoints.ListingAddress(state.secUid.Get(), state.workId.Get(),
                                           state.createTime.Get()),
        session);
    const PageReading page = ReadListingPage(answer);
    if (page.verdict == PageVerdict::End) break;
    if (page.verdict != PageVerdict::Works) {
      // A refused or unanswered page says nothing about the author: ask again a few times
      // (a certificate that did not verify will not verify now), then stop and say why.
      const bool again = page.verdict != PageVerdict::Untrusted &&
                         ++failedPagesInARow <= workflow->timings.emptyPageRetries;
      if (!again) {
        state.listingStopReason.Set(ListingStopNotice(page, answer.status, state.listedCount,
                                                      !session.cookie.empty()));
        break;
      }
      PauseMilliseconds(workflow->timings.emptyPageRetryPauseMilliseconds);
      continue;
    }
    json.Parse(answer.body);
    const int n = json.GetCount("['aweme_list']");
    failedPagesInARow = 0;
    int seen = 0;
    for (int i = 0; i < n; ++i) {
      const Text item = "['aweme_list'][" + std::to_string(i) + "]";
      state.workId.Set(json.GetText(item + "['aweme_id']"));
      // The row shows and the record keeps the first address as the service gave it; the
      // download asks every address that is one.
      state.playUrl.Set(json.GetText(item + ".video['play_addr']['url_list'][0]"));
      const ListedWork work{ReadAddressList(json, item + ".video['play_addr']['url_list']"),
                            ReadImagePost(json, item)};
      state.workTitle.Set(json.GetText(item + ".desc"));
      const Text workId = state.workId.Get();
      const bool isNew = state.seenSet.Add(workId);
      const auto owedWork = owed.find(workId);
      const auto recordedWork = archive.recorded.find(workId);
      // Recorded works count as known also while the start-up fill has not reached them.
      if (owedWork != owed.end()) {
        ++seen;
        ListOwedWork(workflow, owedWork->second, work);
        owed.erase(owedWork);
      } else if (recordedWork != archive.recorded.end()) {
        ++seen;
        // A recorded image post whose video arrived may still miss pictures: the archive
        // cannot tell without the post, so each one met is looked at, once. (One that lists
        // more pictures than are read is never whole; what can be saved of it is asked for.)
        if (!work.post.pictures.empty() &&
            !MissingParts(PlanOf(*workflow, recordedWork->second, state.workTitle.Get(), workId,
                                 work)).empty()) {
          ListOwedWork(workflow, recordedWork->second, work);
        }
      } else if (isNew) {
        ListNewWork(workflow, json, item, work);
      } else {
        ++seen;
      }
      if (recordedWork != archive.recorded.end()) archive.recorded.erase(recordedWork);
    }
    const bool lastPage = IsLastPage(json);
    json.Clear();
    // A page of known works ends the listing, unless works owed a video are still to be
    // met further down: then it goes on to the end of the listing, never asking twice at
    // the same work.
    if (seen == n && (owed.empty() || lastPage || located.count(state.workId.Get()))) break;
  }
  StartDetached([workflow] { VerifyDownloads(workflow); });
}
