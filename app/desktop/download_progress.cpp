/*
 * Keeps, per row, how many downloads run and the latest progress, in a map under one mutex. Begin
 * adds or resets an entry, Update only touches an existing one, and End drops it once its count
 * returns to zero. Each effective change then calls the listener under a second mutex, after the
 * map's lock is released, so a listener that calls Find or Count does not deadlock.
 */
#include "app/desktop/download_progress.h"

#include <algorithm>

void DownloadProgressRegistry::SetListener(Listener listener) {
  std::lock_guard lock(listenerMutex_);
  listener_ = std::move(listener);
}

void DownloadProgressRegistry::Notify(int row) {
  std::lock_guard lock(listenerMutex_);
  if (listener_) listener_(row);
}

void DownloadProgressRegistry::Begin(int row) {
  if (row < 0) return;
  {
    std::lock_guard lock(mutex_);
    Entry& entry = rows_[row];
    ++entry.running;
    // A second Begin of a running row counts 2 and shows it waiting again.
    entry.progress = DownloadProgress{};
  }
  Notify(row);
}

void DownloadProgressRegistry::Update(int row, std::int64_t received, std::int64_t total) {
  {
    std::lock_guard lock(mutex_);
    auto it = rows_.find(row);
    if (it == rows_.end()) return;
    it->second.progress.received = std::max<std::int64_t>(received, 0);
    // A total of 0 or less is stored as -1, the one mark for an unknown length.
    it->second.progress.total = total > 0 ? total : -1;
    it->second.progress.waiting = false;
  }
  Notify(row);
}

void DownloadProgressRegistry::End(int row) {
  {
    std::lock_guard lock(mutex_);
    auto it = rows_.find(row);
    if (it == rows_.end()) return;
    // Begun twice: the first End takes 2 to 1 and returns with no notice, and the second erases
    // the row.
    if (--it->second.running > 0) return;
    rows_.erase(it);
  }
  // The listener runs after the erase, so its Find already gets nullopt.
  Notify(row);
}

std::optional<DownloadProgress> DownloadProgressRegistry::Find(int row) const {
  std::lock_guard lock(mutex_);
  auto it = rows_.find(row);
  if (it == rows_.end()) return std::nullopt;
  return it->second.progress;
}

int DownloadProgressRegistry::Count() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(rows_.size());
}
