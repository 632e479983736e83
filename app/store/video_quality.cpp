/*
 * Turns the stored quality text into a VideoQualitySetting. An empty value keeps the default Best.
 * A match against kVideoQualityValues gives that quality. Any other value falls back to Best,
 * marked refused, with the text kept for the user's notice.
 */
#include "app/store/video_quality.h"

#include "app/store/collection_database.h"
#include "app/store/profile_file.h"

namespace {

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    // Only ASCII a to z are folded, and every other byte compares unchanged; for example "h264"
    // matches "H264".
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

VideoQualitySetting CheckVideoQuality(std::string_view value) {
  if (value.empty()) return {};
  for (const VideoQualityValue& known : kVideoQualityValues) {
    if (SameIgnoringAsciiCase(value, known.text)) return {known.quality, false, {}};
  }
  return {VideoQuality::Best, true, Text(value)};
}

VideoQualitySetting ReadVideoQuality(const CollectionDatabase& database) {
  return CheckVideoQuality(ReadProfileValue(database.Path(), kGlobalSection, kVideoQualityKey));
}
