/*
 * Moves the global section's keys between the database file and SettingsValues. Reading takes the
 * three switches from CollectionOptionsOf and the interval from CheckAutoUpdateHours, so the
 * dialog shows what a collection or the schedule would use. Dates pass DayOrOpen both ways, so
 * only a real day is shown or written. Writing sends every key in one WriteProfileValues call.
 */
#include "app/collection/settings.h"

#include <algorithm>

#include "app/messages/write_texts.h"
#include "app/store/auto_update.h"
#include "app/store/collection_database.h"
#include "app/store/collection_options.h"
#include "app/store/profile_file.h"

namespace {

// The day as written, when it is one; else the empty text (open).
Text DayOrOpen(const Text& text) { return BeijingDayStart(text) ? text : Text(); }

}  // namespace

SettingsValues ReadSettings(const CollectorState& state) {
  // One read of the file, so all values come from the same state of it.
  const ProfileDocument database = ReadProfileDocument(state.Database().Path());
  const auto value = [&database](std::string_view key) {
    return database.Value(kGlobalSection, key);
  };
  const CollectionOptions options = CollectionOptionsOf(database).options;
  SettingsValues values;
  values.firstDay = DayOrOpen(value(kFirstDayKey));
  values.lastDay = DayOrOpen(value(kLastDayKey));
  // Quality is shown as stored, unchecked against its known values.
  values.quality = value(kVideoQualityKey);
  values.saveCover = options.saveCover;
  values.saveMusic = options.saveMusic;
  values.worksTable = options.worksTable;
  values.autoUpdateHours = CheckAutoUpdateHours(value(kAutoUpdateKey)).hours;
  return values;
}

Text WriteSettings(const CollectorState& state, const SettingsValues& values) {
  const auto flag = [](bool on) { return Text(on ? "1" : "0"); };
  std::vector<std::pair<Text, Text>> keys = {{Text(kFirstDayKey), DayOrOpen(values.firstDay)},
                                             {Text(kLastDayKey), DayOrOpen(values.lastDay)}};
  if (!values.quality.empty()) keys.emplace_back(Text(kVideoQualityKey), values.quality);
  keys.emplace_back(Text(kSaveCoverKey), flag(values.saveCover));
  keys.emplace_back(Text(kSaveMusicKey), flag(values.saveMusic));
  keys.emplace_back(Text(kWorksTableKey), flag(values.worksTable));
  // A negative interval is written as 0, and one above kLongestAutoUpdateHours as that limit.
  keys.emplace_back(Text(kAutoUpdateKey),
                    std::to_string(std::clamp(values.autoUpdateHours, 0, kLongestAutoUpdateHours)));
  const Text path = state.Database().Path();
  const WriteResult written = WriteProfileValues(path, kGlobalSection, keys);
  // Empty text tells the caller it was written; otherwise the notice names the file and the error.
  return written ? Text() : SettingsNotSavedText(path, written.error);
}
