#include "app/workflow/listing_loop.h"

#include <string>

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

// Lists one new work whose id, play URL and title are in the state.
void ListNewWork(const WorkflowPtr& workflow, JsonDocument& json, const Text& item) {
  CollectorState& state = *workflow->state;
  Desktop& desktop = *workflow->desktop;
  const int number = ++state.listedCount;
  const int row = desktop.AppendRow();
  state.lastRow = row;
  state.currentRow = row;
  desktop.SetCell(row, 0, std::to_string(number));
  desktop.SetCell(row, 1, state.workTitle.Get());
  desktop.SetCell(row, 2, state.workId.Get());
  desktop.SetCell(row, 4, state.playUrl.Get());
  state.workId.Set(json.GetText(item + "['aweme_id']"));
  state.createTime.Set(json.GetText(item + "['create_time']"));
  state.Database().WriteWorkRecord(state.nickname.Get(), row, state.workId.Get(),
                                   state.playUrl.Get());
  desktop.ScrollToRow(row);

  // The file name is read back from the row, so it always matches what the row shows.
  const Text path =
      VideoFilePath(state.saveFolder.Get(), state.nickname.Get(), desktop.CellText(row, 0),
                    desktop.CellText(row, 1), state.secUid.Get(), desktop.CellText(row, 2));
  state.currentFilePath.Set(path);
  desktop.SetRowFile(row, path);
  if (FileSize(path) == 0) DeleteFile(path);
  if (!PathExists(path)) {
    StartDownloadWorker(workflow, desktop.CellText(row, 4), path, row);
  } else {
    desktop.SetCell(row, 3, DownloadedMark());
  }
  PauseMilliseconds(workflow->timings.pauseAfterNewWorkMilliseconds);
}

}  // namespace

void ListAuthorWorks(const WorkflowPtr& workflow) {
  CollectorState& state = *workflow->state;
  AppendColumns(*workflow->desktop);

  JsonDocument json;  // root name "da"
  int emptyPagesInARow = 0;
  for (;;) {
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
      if (state.seenSet.Add(state.workId.Get())) {
        ListNewWork(workflow, json, item);
      } else {
        ++seen;
      }
    }
    json.Clear();
    if (seen == n) break;
  }
  StartDetached([workflow] { VerifyDownloads(workflow); });
}
