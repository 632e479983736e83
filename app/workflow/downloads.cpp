#include "app/workflow/downloads.h"

#include <condition_variable>
#include <map>
#include <mutex>

#include "app/desktop/download_progress.h"
#include "app/platform/file_system.h"
#include "app/workflow/notices.h"
#include "app/platform/worker_threads.h"
#include "app/workflow/workflow_texts.h"

namespace {

std::mutex runningMutex;
std::condition_variable runningChanged;
std::map<Text, int> running;  // file path -> download workers not yet ended

}  // namespace

bool DownloadRowFile(const Text& playUrl, const Text& filePath, const DownloadSettings& settings,
                     DownloadProgressRegistry* progress, int row) {
  if (!progress || row < 0) return DownloadToFile(playUrl, filePath, settings);
  progress->Begin(row);
  const bool ok = DownloadToFile(
      playUrl, filePath, settings,
      [progress, row](std::int64_t received, std::int64_t total) {
        progress->Update(row, received, total);
      });
  progress->End(row);
  return ok;
}

void StartDownloadWorker(const WorkflowPtr& workflow, const Text& playUrl, const Text& filePath,
                         int row) {
  {
    std::lock_guard lock(runningMutex);
    ++running[filePath];
  }
  StartDetached([workflow, playUrl, filePath, row] {
    DownloadRowFile(playUrl, filePath, workflow->download, workflow->desktop->RowProgress(), row);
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

    const Text playUrl = desktop.CellText(r, 4);
    if (FileSize(path) == 0) {
      DeleteFile(path);
      ShowNotice(workflow, EmptyFileNotice(number), true);
      DownloadRowFile(playUrl, path, workflow->download, desktop.RowProgress(), r);
    }
    const bool missing = !PathExists(path);
    if (missing) DownloadRowFile(playUrl, path, workflow->download, desktop.RowProgress(), r);
    // The row tells the truth about its file after this pass's own attempt.
    const bool there = FileSize(path) > 0;
    if (!there) ++state.failedCount;
    if (missing) ShowNotice(workflow, MissingFileNotice(number), true);
    const Text mark = there ? DownloadedMark() : FailedMark();
    if (desktop.CellText(r, 3) != mark) desktop.SetCell(r, 3, mark);
  }

  const Text summary = SummaryNotice(state.listedCount, state.failedCount);
  desktop.SetCollectCaption(Text(kCollectCaption));
  desktop.SetCollectEnabled(true);
  ShowNotice(workflow, summary, false);
}
