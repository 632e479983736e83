/*
 * Each accessor holds the one mutex for its whole body; setters create a row's entry on first use,
 * and readers give an empty value for a row never set, without creating its entry.
 */
#include "app/workflow/row_downloads.h"

void RowDownloads::SetMirrors(int row, std::vector<Text> mirrors) {
  std::lock_guard lock(mutex_);
  rows_[row].mirrors = std::move(mirrors);
}

std::vector<Text> RowDownloads::Mirrors(int row) const {
  std::lock_guard lock(mutex_);
  const auto found = rows_.find(row);
  return found == rows_.end() ? std::vector<Text>() : found->second.mirrors;
}

void RowDownloads::SetOutcome(int row, DownloadOutcome outcome) {
  std::lock_guard lock(mutex_);
  rows_[row].lastOutcome = std::move(outcome);
}

std::optional<DownloadOutcome> RowDownloads::LastOutcome(int row) const {
  std::lock_guard lock(mutex_);
  const auto found = rows_.find(row);
  return found == rows_.end() ? std::nullopt : found->second.lastOutcome;
}
