#include "app/workflow/row_downloads.h"

void RowDownloads::SetPlan(int row, WorkPlan plan) {
  std::lock_guard lock(mutex_);
  RowDownload& download = rows_[row];
  download.lastOutcomes.assign(plan.parts.size(), std::nullopt);
  download.plan = std::move(plan);
}

void RowDownloads::SetOutcome(int row, std::size_t part, DownloadOutcome outcome) {
  std::lock_guard lock(mutex_);
  const auto found = rows_.find(row);
  if (found == rows_.end() || part >= found->second.lastOutcomes.size()) return;
  found->second.lastOutcomes[part] = std::move(outcome);
}

RowDownload RowDownloads::Of(int row) const {
  std::lock_guard lock(mutex_);
  const auto found = rows_.find(row);
  return found == rows_.end() ? RowDownload() : found->second;
}
