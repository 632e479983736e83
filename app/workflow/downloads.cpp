#include "app/workflow/downloads.h"

#include <condition_variable>
#include <map>
#include <mutex>

#include "app/desktop/download_progress.h"
#include "app/platform/file_system.h"
#include "app/platform/worker_threads.h"
#include "app/workflow/notices.h"
#include "app/workflow/refusal_texts.h"
#include "app/workflow/video_request_headers.h"
#include "app/workflow/workflow_texts.h"

namespace {

std::mutex runningMutex;
std::condition_variable runningChanged;
std::map<Text, int> running;  // file path -> download workers not yet ended

// Why a row is "假", for its tooltip: its last attempt; without a failed one, whatever holds
// the video's name is no video the tool could write.
Text FailedRowTooltip(const Workflow& workflow, int row) {
  std::optional<DownloadOutcome> outcome = workflow.rowDownloads.LastOutcome(row);
  if (!outcome || outcome->ok) {
    outcome = DownloadOutcome();
    outcome->file = DownloadFailure::WriteFailed;
  }
  return DownloadFailureTooltip(*outcome);
}

}  // namespace

DownloadOutcome DownloadRowFile(const std::vector<Text>& mirrors,
                                const std::vector<Text>& headerLines, const Text& filePath,
                                const DownloadSettings& settings,
                                DownloadProgressRegistry* progress, int row) {
  if (!progress || row < 0) return DownloadToFile(mirrors, headerLines, filePath, settings);
  progress->Begin(row);
  DownloadOutcome outcome = DownloadToFile(
      mirrors, headerLines, filePath, settings,
      [progress, row](std::int64_t received, std::int64_t total) {
        progress->Update(row, received, total);
      });
  progress->End(row);
  return outcome;
}

bool DownloadRowVideo(Workflow& workflow, int row, const Text& filePath) {
  DownloadOutcome outcome =
      DownloadRowFile(workflow.rowDownloads.Mirrors(row), VideoRequestHeaders(workflow.endpoints),
                      filePath, workflow.download, workflow.desktop->RowProgress(), row);
  const bool ok = outcome.ok;
  workflow.rowDownloads.SetOutcome(row, std::move(outcome));
  return ok;
}

void StartDownloadWorker(const WorkflowPtr& workflow, const Text& filePath, int row) {
  {
    std::lock_guard lock(runningMutex);
    ++running[filePath];
  }
  StartDetached([workflow, filePath, row] {
    DownloadRowVideo(*workflow, row, filePath);
    std::lock_guard lock(runningMutex);
    if (--running[filePath] == 0) running.erase(filePath);
    runningChanged.notify_all();
  });
}

void WaitForDownloadWorkers(const Text& filePath) {
  std::unique_lock lock(runningMutex);
  runningChanged.wait(lock, [&] { return running.find(filePath) == running.end(); });
}

void VerifyDownloads(const WorkflowPtr& workflow) {
  CollectorState& state = *workflow->state;
  Desktop& desktop = *workflow->desktop;
  ShowNotice(workflow, VerifyStartNotice(), false);

  // This collection's rows only, each against the file it was saved to: rows of earlier
  // collections belong to their own authors' folders and stay as they are.
  const int rows = desktop.RowCount();
  for (int r = state.firstRow; r < rows; ++r) {
    state.currentRow = r;
    const Text number = desktop.CellText(r, 0);
    const Text path = desktop.RowFile(r);
    state.currentFilePath.Set(path);
    // A download still running for this file is waited for, not repeated.
    WaitForDownloadWorkers(path);

    // Every address again, as the first download tried them.
    if (FileSize(path) == 0) {
      DeleteFile(path);
      ShowNotice(workflow, EmptyFileNotice(number), true);
      DownloadRowVideo(*workflow, r, path);
    }
    const bool missing = !PathExists(path);
    if (missing) DownloadRowVideo(*workflow, r, path);
    // The row tells the truth about its file after this pass's own attempt.
    const bool there = FileSize(path) > 0;
    if (!there) ++state.failedCount;
    if (missing) ShowNotice(workflow, MissingFileNotice(number), true);
    const Text mark = there ? DownloadedMark() : FailedMark();
    if (desktop.CellText(r, 3) != mark) desktop.SetCell(r, 3, mark);
    const Text tooltip = there ? Text() : FailedRowTooltip(*workflow, r);
    if (desktop.RowTooltip(r) != tooltip) desktop.SetRowTooltip(r, tooltip);
  }

  // The summary keeps its words; why the listing stopped early and how many videos came
  // from no address follow them.
  Text reason = state.listingStopReason.Get();
  if (state.failedCount > 0) reason += VideosFailedNotice(state.failedCount);
  const Text summary = SummaryNoticeWithReason(state.listedCount, state.failedCount, reason);
  GiveCollectButtonBack(desktop);
  ShowNotice(workflow, summary, false);
}
