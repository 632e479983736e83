#include "app/workflow/downloads.h"

#include <condition_variable>
#include <map>
#include <mutex>

#include "app/desktop/download_progress.h"
#include "app/platform/file_system.h"
#include "app/platform/worker_threads.h"
#include "app/workflow/batch.h"
#include "app/workflow/notices.h"
#include "app/workflow/parts_progress.h"
#include "app/workflow/refusal_texts.h"
#include "app/workflow/video_request_headers.h"
#include "app/workflow/workflow_texts.h"

namespace {

std::mutex runningMutex;
std::condition_variable runningChanged;
std::map<Text, int> running;  // file path -> download workers not yet ended

// The still of the live photo whose moving part is at place i: the part before it.
bool StillSaved(const WorkPlan& plan, std::size_t i) {
  if (i == 0) return false;
  const WorkPart& still = plan.parts[i - 1];
  return still.kind == PartKind::Picture && still.picture == plan.parts[i].picture &&
         !SavedPartFile(still).empty();
}

}  // namespace

std::vector<DownloadOutcome> DownloadWorkParts(const WorkPlan& plan,
                                               const std::vector<std::size_t>& missing,
                                               const std::vector<Text>& headerLines,
                                               const DownloadSettings& settings,
                                               DownloadProgressRegistry* progress, int row) {
  std::vector<DownloadOutcome> outcomes;
  if (missing.empty()) return outcomes;
  const bool shown = progress && row >= 0;
  if (shown) progress->Begin(row);
  PartsProgress sum(missing.size());
  for (std::size_t m = 0; m < missing.size(); ++m) {
    const std::size_t place = missing[m];
    const WorkPart& part = plan.parts[place];
    FileDownload saved;
    if (part.kind == PartKind::MovingPicture && !StillSaved(plan, place)) {
      saved.outcome.file = DownloadFailure::NotTried;
    } else {
      TransferProgress heard;
      if (shown) {
        heard = [&sum, m, progress, row](std::int64_t received, std::int64_t total) {
          const DownloadProgress work = sum.Update(m, received, total);
          progress->Update(row, work.received, work.total);
        };
      }
      saved = SavePart(part, headerLines, settings, heard);
    }
    sum.End(m, saved.outcome.ok ? FileSize(saved.path) : -1);
    outcomes.push_back(std::move(saved.outcome));
  }
  if (shown) progress->End(row);
  return outcomes;
}

bool DownloadRowWork(Workflow& workflow, int row) {
  const WorkPlan plan = workflow.rowDownloads.Of(row).plan;
  const std::vector<std::size_t> missing = MissingParts(plan);
  std::vector<DownloadOutcome> outcomes =
      DownloadWorkParts(plan, missing, VideoRequestHeaders(workflow.endpoints), workflow.download,
                        workflow.desktop->RowProgress(), row);
  for (std::size_t m = 0; m < outcomes.size(); ++m) {
    workflow.rowDownloads.SetOutcome(row, missing[m], std::move(outcomes[m]));
  }
  return WorkComplete(plan);
}

void StartDownloadWorker(const WorkflowPtr& workflow, const Text& filePath, int row) {
  {
    std::lock_guard lock(runningMutex);
    ++running[filePath];
  }
  StartDetached([workflow, filePath, row] {
    DownloadRowWork(*workflow, row);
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
    // A download still running for this work is waited for, not repeated.
    WaitForDownloadWorkers(path);

    // What failed downloads left empty goes and is fetched again, as is what is missing,
    // every address again, as the first download tried them.
    const WorkPlan plan = workflow->rowDownloads.Of(r).plan;
    const bool hadEmpty = DeleteEmptyParts(plan);
    if (hadEmpty) ShowNotice(workflow, EmptyFileNotice(number), true);
    const bool missing = !MissingParts(plan).empty();
    if (missing) DownloadRowWork(*workflow, r);
    // The row tells the truth about its files after this pass's own attempt, and counts once.
    const bool complete = WorkComplete(plan);
    if (!complete) ++state.failedCount;
    if (missing && !hadEmpty) ShowNotice(workflow, MissingFileNotice(number), true);
    const Text mark = complete ? DownloadedMark() : FailedMark();
    if (desktop.CellText(r, 3) != mark) desktop.SetCell(r, 3, mark);
    const Text tooltip =
        complete ? Text() : WorkFailureTooltip(workflow->rowDownloads.Of(r), MissingParts(plan));
    if (desktop.RowTooltip(r) != tooltip) desktop.SetRowTooltip(r, tooltip);
  }

  // The summary keeps its words; why the listing stopped early and how many videos came
  // from no address follow them.
  Text reason = state.listingStopReason.Get();
  if (state.failedCount > 0) reason += WorksIncompleteNotice(state.failedCount);
  const Text summary = SummaryNoticeWithReason(state.listedCount, state.failedCount, reason);
  EndCollection(workflow, {CollectionEnd::Kind::Collected, summary});
}
