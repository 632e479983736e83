/*
 * Turns received bytes and the announced length into a percentage.
 */
#include "app/saving/download_progress.h"

#include <algorithm>

int DownloadProgress::Percent() const {
  if (!LengthKnown()) return -1;
  // Clamping keeps the result within 0..100: 1500 received of 1000 gives 100.
  const std::int64_t part = std::clamp<std::int64_t>(received, 0, total);
  return static_cast<int>(part * 100 / total);
}
