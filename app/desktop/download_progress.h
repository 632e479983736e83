#pragma once
// How far the work of each row has come while it downloads, kept beside the rows for the
// view to paint: the window's DownloadProgressSink. Transfers write it, the view reads it;
// the collection itself never looks at it, so the rows and files a collection produces do
// not depend on it.
//
// Safe from any thread. The listener runs on the thread that made the change, outside the
// registry's lock, and must not block.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

#include "app/saving/download_progress.h"

class DownloadProgressRegistry : public DownloadProgressSink {
 public:
  using Listener = std::function<void(int row)>;

  void SetListener(Listener listener);

  // A download of the row's video starts: it waits for its turn, nothing received, length
  // unknown.
  void Begin(int row) override;
  // Bytes received so far and the announced length (-1 or 0: unknown); the transfer runs,
  // so the row waits no more. Ignored for a row without a running download, so a late
  // update never brings a finished row back.
  void Update(int row, std::int64_t received, std::int64_t total) override;
  // The download ends, whatever its outcome. A row begun twice ends with its last download.
  void End(int row) override;

  // The row's progress while a download of it runs; nullopt otherwise.
  std::optional<DownloadProgress> Find(int row) const;
  // How many rows are downloading now.
  int Count() const;

 private:
  struct Entry {
    DownloadProgress progress;
    int running = 0;
  };

  void Notify(int row);

  mutable std::mutex mutex_;
  std::map<int, Entry> rows_;
  std::mutex listenerMutex_;
  Listener listener_;
};
