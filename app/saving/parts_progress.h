#pragma once
// The bytes of a work's parts together, as its row's bar shows them while the parts
// download one after another: what they received, against the sum of their lengths once
// every part's length is known. Until then the length stays unknown, so the bar never
// fills before the last part. One worker's object: not for several threads.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/saving/download_progress.h"

class PartsProgress {
 public:
  explicit PartsProgress(std::size_t parts);

  // What the transfer of part `part` told (a TransferProgress: received so far, its
  // announced length or -1); gives the work's figures. The next mirror of a part starts
  // its bytes afresh.
  DownloadProgress Update(std::size_t part, std::int64_t received, std::int64_t total);
  // The part ended: whole, with the size of its file, or failed (size < 0), when it adds
  // no byte and no length any more. Gives the work's figures.
  DownloadProgress End(std::size_t part, std::int64_t size);

 private:
  struct Part {
    std::int64_t received = 0;
    std::int64_t total = -1;
  };
  DownloadProgress Sum() const;

  std::vector<Part> parts_;
};
