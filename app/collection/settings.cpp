#include "app/collection/settings.h"

#include "app/store/collection_database.h"
#include "app/store/collection_options.h"
#include "app/store/profile_file.h"

namespace {

// The day as written, when it is one; else the empty text (open).
Text DayOrOpen(const Text& text) { return BeijingDayStart(text) ? text : Text(); }

}  // namespace

SettingsValues ReadSettings(const CollectorState& state) {
  const CollectionDatabase database = state.Database();
  const auto value = [&database](std::string_view key) {
    return ReadProfileValue(database.Path(), kGlobalSection, key);
  };
  const CollectionOptions options = ReadCollectionOptions(database).options;
  SettingsValues values;
  values.firstDay = DayOrOpen(value(kFirstDayKey));
  values.lastDay = DayOrOpen(value(kLastDayKey));
  values.quality = value(kVideoQualityKey);
  values.saveCover = options.saveCover;
  values.saveMusic = options.saveMusic;
  values.worksTable = options.worksTable;
  return values;
}

bool WriteSettings(const CollectorState& state, const SettingsValues& values) {
  const Text path = state.Database().Path();
  const auto write = [&path](std::string_view key, const Text& text) {
    return WriteProfileValue(path, kGlobalSection, key, text);
  };
  const auto flag = [](bool on) { return Text(on ? "1" : "0"); };
  bool written = write(kFirstDayKey, DayOrOpen(values.firstDay));
  written &= write(kLastDayKey, DayOrOpen(values.lastDay));
  if (!values.quality.empty()) written &= write(kVideoQualityKey, values.quality);
  written &= write(kSaveCoverKey, flag(values.saveCover));
  written &= write(kSaveMusicKey, flag(values.saveMusic));
  written &= write(kWorksTableKey, flag(values.worksTable));
  return written;
}
