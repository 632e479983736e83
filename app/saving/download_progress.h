#pragma once
// How far a download has come, and where the downloads of the rows tell it: the window keeps
// a registry that its list paints from (app/desktop/download_progress.h); the collection
// only hands it to the transfers, so the rows and files a collection produces never depend
// on it.

#include <cstdint>

struct DownloadProgress {
  std::int64_t received = 0;
  std::int64_t total = -1;  // the announced length; -1 while unknown
  // The download waits for its turn (only so many transfers run at once); the first
  // report of the transfer ends the wait.
  bool waiting = true;

  bool LengthKnown() const { return total > 0; }
  // 0..100 from the announced length; -1 when the length is unknown.
  int Percent() const;
};

// Told of each row's download from any thread; must not block.
class DownloadProgressSink {
 public:
  virtual ~DownloadProgressSink() = default;
  // A download of the row's work starts: it waits for its turn, nothing received.
  virtual void Begin(int row) = 0;
  // Bytes received so far and the announced length (-1 or 0: unknown).
  virtual void Update(int row, std::int64_t received, std::int64_t total) = 0;
  // The download ends, whatever its outcome.
  virtual void End(int row) = 0;
};
