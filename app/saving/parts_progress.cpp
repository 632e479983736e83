/*
 * Keeps each part's received and total bytes and sums them into one figure after every report.
 */
#include "app/saving/parts_progress.h"

PartsProgress::PartsProgress(std::size_t parts) : parts_(parts) {}

DownloadProgress PartsProgress::Update(std::size_t part, std::int64_t received,
                                       std::int64_t total) {
  // An index past the parts is ignored; a total of zero or below is stored as unknown (-1).
  if (part < parts_.size()) parts_[part] = {received, total > 0 ? total : -1};
  return Sum();
}

DownloadProgress PartsProgress::End(std::size_t part, std::int64_t size) {
  // A finished part counts its file size as both figures; a failed one counts 0 of 0.
  if (part < parts_.size()) parts_[part] = size >= 0 ? Part{size, size} : Part{0, 0};
  return Sum();
}

DownloadProgress PartsProgress::Sum() const {
  DownloadProgress sum;
  sum.total = 0;
  for (const Part& part : parts_) {
    sum.received += part.received;
    // One unknown length makes the sum unknown: 100 of 200 plus 0 of -1 gives 100 of -1.
    if (part.total < 0 || sum.total < 0) {
      sum.total = -1;
    } else {
      sum.total += part.total;
    }
  }
  return sum;
}
