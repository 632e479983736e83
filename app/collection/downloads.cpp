// The downloads of a collection's rows and the verify pass that closes the collection.

#include "app/collection/collection.h"
#include "app/collection/notices.h"
#include "app/messages/refusal_texts.h"
#include "app/messages/workflow_texts.h"
#include "app/messages/write_texts.h"
#include "app/platform/worker_threads.h"
#include "app/saving/work_download.h"
#include "app/service/video_request_headers.h"
#include "app/store/author_archive.h"
#include "app/store/collection_database.h"

void Collection::StartDownload(std::size_t index) {
  {
    std::lock_guard lock(mutex_);
    ++downloadsRunning_;
  }
  // The worker keeps the collection alive; the verify pass waits for it.
  StartDetached([self = shared_from_this(), index] {
    self->DownloadRowWork(index);
    std::lock_guard lock(self->mutex_);
    --self->downloadsRunning_;
    self->downloadEnded_.notify_all();
  });
}

void Collection::DownloadRowWork(std::size_t index) {
  int row;
  WorkPlan plan;
  {
    std::lock_guard lock(mutex_);
    row = rows_.at(index).row;
    plan = rows_.at(index).download.plan;
  }
  const std::vector<std::size_t> missing = MissingParts(plan);
  std::vector<DownloadOutcome> outcomes =
      DownloadWorkParts(plan, missing, VideoRequestHeaders(workflow_->endpoints), download_,
                        workflow_->desktop->RowProgress(), row);
  {
    std::lock_guard lock(mutex_);
    std::vector<std::optional<DownloadOutcome>>& last = rows_.at(index).download.lastOutcomes;
    for (std::size_t m = 0; m < outcomes.size(); ++m) last.at(missing[m]) = std::move(outcomes[m]);
  }
  // A full disk is said once a collection, not once a video.
  if (diskFull_ && !diskFullSaid_.exchange(true)) {
    ShowNotice(workflow_, DiskFullNotice(folder_), false);
  }
}

RowDownload Collection::DownloadAt(std::size_t index) const {
  std::lock_guard lock(mutex_);
  return rows_.at(index).download;
}

void Collection::WaitForDownloads() {
  std::unique_lock lock(mutex_);
  downloadEnded_.wait(lock, [this] { return downloadsRunning_ == 0; });
}

void Collection::VerifyDownloads() {
  Desktop& desktop = *workflow_->desktop;
  ShowNotice(workflow_, VerifyStartNotice(), false);
  // A download still running is waited for, not repeated.
  WaitForDownloads();

  // This collection's rows only, each against the files of its plan: rows of earlier
  // collections belong to their own authors' folders and stay as they are.
  const std::vector<CollectedRow> rows = Report().rows;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int r = rows[i].row;
    const Text& number = rows[i].number;
    // What failed downloads left empty goes and is fetched again, as is what is missing,
    // every address again, as the first download tried them; never against a full disk.
    const WorkPlan& plan = rows[i].download.plan;
    const bool fetch = !diskFull_;
    const bool hadEmpty = DeleteEmptyParts(plan);
    if (hadEmpty && fetch) ShowNotice(workflow_, EmptyFileNotice(number), true);
    const bool missing = !MissingParts(plan).empty();
    if (missing && fetch) DownloadRowWork(i);
    // The row tells the truth about its files after this pass's own attempt, and counts once.
    const bool complete = WorkComplete(plan);
    if (!complete) ++failed_;
    if (missing && fetch && !hadEmpty) ShowNotice(workflow_, MissingFileNotice(number), true);
    const Text mark = complete ? DownloadedMark() : FailedMark();
    if (desktop.CellText(r, 3) != mark) desktop.SetCell(r, 3, mark);
    const Text tooltip = complete ? Text() : WorkFailureTooltip(DownloadAt(i), MissingParts(plan));
    if (desktop.RowTooltip(r) != tooltip) desktop.SetRowTooltip(r, tooltip);
  }
  RemoveSpentPartials();
}

void Collection::RemoveSpentPartials() const {
  // Without the records, no partial is known to name none: only those of whole files go.
  std::set<Text> recordKeys;
  const bool recordsRead = workflow_->state->Database().ForEachRecordOf(
      section_, [&](std::string_view key, std::string_view) { recordKeys.emplace(key); });
  for (const PartialDownload& partial : ListPartialDownloads(folder_)) {
    if (PartialSpent(partial, recordKeys, recordsRead)) RemovePartialDownload(folder_, partial);
  }
}
