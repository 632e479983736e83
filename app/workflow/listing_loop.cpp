#include "app/workflow/listing_loop.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "app/store/author_archive.h"
#include "app/store/collection_database.h"
#include "app/workflow/downloads.h"
#include "app/workflow/fetch_page_text.h"
#include "app/platform/file_system.h"
#include "fields/local_utf8.h"
#include "app/workflow/file_names.h"
#include "app/platform/worker_threads.h"
#include "app/workflow/workflow_texts.h"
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

// Gives the row its file and starts its download unless a whole file is already there.
void FetchRowVideo(const WorkflowPtr& workflow, int row) {
  CollectorState& state = *workflow->state;
  Desktop& desktop = *workflow->desktop;
  // The file name is read back from the row, so it always matches what the row shows.
  const Text path =
      VideoFilePath(state.saveFolder.Get(), state.nickname.Get(), desktop.CellText(row, 0),
                    desktop.CellText(row, 1), state.secUid.Get(), desktop.CellText(row, 2));
  state.currentFilePath.Set(path);
  desktop.SetRowFile(row, path);
  if (FileSize(path) == 0) DeleteFile(path);
  if (FileSize(path) > 0) {
    desktop.SetCell(row, 3, DownloadedMark());
  } else if (!PathExists(path)) {
    StartDownloadWorker(workflow, desktop.CellText(row, 4), path, row);
  }
  // Otherwise something that is no file (a folder) holds the name: the verify pass counts it.
}

// Lists one new work whose id, play URL and title are in the state.
void ListNewWork(const WorkflowPtr& workflow, JsonDocument& json, const Text& item) {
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
  FetchRowVideo(workflow, row);
  PauseMilliseconds(workflow->timings.pauseAfterNewWorkMilliseconds);
}

// Lists a recorded work whose video is owed, under the key of its record, and fetches the
// video from the play URL of this page: the one in its record may have expired. Its
// record stays as it is.
void ListOwedWork(const WorkflowPtr& workflow, const Text& key) {
  const int row = AppendWorkRow(*workflow, key);
  workflow->desktop->ScrollToRow(row);
  FetchRowVideo(workflow, row);
  PauseMilliseconds(workflow->timings.pauseAfterNewWorkMilliseconds);
}

// The page says no page follows it.
bool IsLastPage(const JsonDocument& json) {
  const Text more = json.GetText("['has_more']");
  return more == "0" || more == "false";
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

  JsonDocument json;  // root name "da"
  int emptyPagesInARow = 0;
  for (;;) {
    located.insert(state.workId.Get());
    json.Parse(FetchPageText(workflow->endpoints.ListingAddress(
        state.secUid.Get(), state.workId.Get(), state.createTime.Get())));
    const int n = json.GetCount("['aweme_list']");
    if (n <= 0) {
      // A page without works says nothing about the author; ask again a few times, then
      // end as after a page of known works.
      json.Clear();
      if (++emptyPagesInARow > workflow->timings.emptyPageRetries) break;
      PauseMilliseconds(workflow->timings.emptyPageRetryPauseMilliseconds);
      continue;
    }
    emptyPagesInARow = 0;
    int seen = 0;
    for (int i = 0; i < n; ++i) {
      const Text item = "['aweme_list'][" + std::to_string(i) + "]";
      state.workId.Set(json.GetText(item + "['aweme_id']"));
      state.playUrl.Set(json.GetText(item + ".video['play_addr']['url_list'][0]"));
      state.workTitle.Set(json.GetText(item + ".desc"));
      const bool isNew = state.seenSet.Add(state.workId.Get());
      const auto owedWork = owed.find(state.workId.Get());
      if (owedWork != owed.end()) {
        // Recorded before (also while the start-up fill has not reached it yet).
        ++seen;
        ListOwedWork(workflow, owedWork->second);
        owed.erase(owedWork);
      } else if (isNew) {
        ListNewWork(workflow, json, item);
      } else {
        ++seen;
      }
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
