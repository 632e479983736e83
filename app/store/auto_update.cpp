/*
 * Reads the global section's auto-update value as whole hours and refuses anything else;
 * AutoUpdateWatch keeps the last result and reads the file again only when its stamp changes.
 */
#include "app/store/auto_update.h"

#include "app/store/collection_database.h"
#include "app/store/profile_file.h"

AutoUpdateSetting CheckAutoUpdateHours(std::string_view value) {
  AutoUpdateSetting setting;
  long hours = 0;
  for (const char c : value) {
    // Stops at the first non-digit or once hours pass the limit, so "99999" is refused at its
    // fifth digit and hours never overflow.
    if (c < '0' || c > '9' || hours > kLongestAutoUpdateHours) {
      hours = kLongestAutoUpdateHours + 1;
      break;
    }
    hours = hours * 10 + (c - '0');
  }
  if (hours > kLongestAutoUpdateHours) {
    setting.refused = true;
    setting.value = Text(value);
  } else {
    setting.hours = static_cast<int>(hours);
  }
  return setting;
}

AutoUpdateSetting ReadAutoUpdateHours(const CollectionDatabase& database) {
  return CheckAutoUpdateHours(ReadProfileValue(database.Path(), kGlobalSection, kAutoUpdateKey));
}

AutoUpdateSetting AutoUpdateWatch::Read(const CollectionDatabase& database) {
  std::lock_guard lock(mutex_);
  FileStamp now;
  if (!StampOf(database.Path(), now)) {
    // Forgetting the stamp makes the next readable file be read afresh.
    stamp_.reset();
    return ReadAutoUpdateHours(database);
  }
  if (stamp_ != now) {
    setting_ = ReadAutoUpdateHours(database);
    stamp_ = now;
  }
  return setting_;
}
