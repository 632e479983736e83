#pragma once
// How often the window presses "更新全部作者" itself: key "自动更新间隔" of section "全局存放"
// in the collection database, a whole number of hours, 0 for never (the default). The
// settings dialog "设置" writes it; the window reads it again at its next look whenever the
// file has changed, so an edited file counts without a restart.

#include <mutex>
#include <optional>
#include <string_view>

#include "app/platform/file_system.h"
#include "common/text_types.h"

class CollectionDatabase;

inline constexpr std::string_view kAutoUpdateKey =
    "\xD7\xD4\xB6\xAF\xB8\xFC\xD0\xC2\xBC\xE4\xB8\xF4";  // 自动更新间隔
// The longest interval a value may name: a year.
inline constexpr int kLongestAutoUpdateHours = 8760;

struct AutoUpdateSetting {
  int hours = 0;  // 0: no update of its own
  // The value is no whole number from 0 to kLongestAutoUpdateHours: 0 is used and the user
  // is told.
  bool refused = false;
  Text value;  // the refused value as the file holds it (trimmed)
};

// What a value read from the file amounts to: decimal digits only, at most
// kLongestAutoUpdateHours; the empty value is 0; anything else is refused.
AutoUpdateSetting CheckAutoUpdateHours(std::string_view value);

// The setting of the database file as it is now; 0 when the file or key is missing.
AutoUpdateSetting ReadAutoUpdateHours(const CollectionDatabase& database);

// The setting as a look now and then wants it: read afresh only when the database file is
// another version than at the last read (its stamp), so a look costs a stat, not a scan of
// every record. Any thread.
class AutoUpdateWatch {
 public:
  AutoUpdateSetting Read(const CollectionDatabase& database);

 private:
  std::mutex mutex_;
  std::optional<FileStamp> stamp_;  // of the file the setting was read from
  AutoUpdateSetting setting_;
};
