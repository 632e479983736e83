#pragma once
// The options as the settings dialog "设置" shows and writes them: the texts of the keys of
// section "全局存放" (app/store/collection_options.h), without Qt. A collection reads them
// at its start (ReadCollectionOptions), so what the dialog writes counts from the next one.

#include "app/collection/collector_state.h"
#include "common/text_types.h"

struct SettingsValues {
  Text firstDay;  // "YYYY-MM-DD"; empty: open
  Text lastDay;
  Text quality;   // the value of "画质" as it stands (one of kVideoQualityValues, or another text)
  bool saveCover = false;
  bool saveMusic = false;
  bool worksTable = true;
  int autoUpdateHours = 0;  // "自动更新间隔": hours between updates of the window's own; 0: none
};

// The values of the database file as it is now, read in one read. A date that is no
// YYYY-MM-DD day, a switch that is neither 1 nor 0, and an interval that is no number of
// hours come as what a collection or the schedule would use: open, the default.
SettingsValues ReadSettings(const CollectorState& state);

// Writes every key in one write of the database (the dates "" when open, the switches "1"
// or "0", the interval in hours), so a press reads all of them as they were or all as they are now. A date is
// written only as a YYYY-MM-DD day; quality is written as it is, each line break a space as
// every value. Returns what the user is told when the file could not be written (which
// file, and why; every key then stays as it was); empty when written.
Text WriteSettings(const CollectorState& state, const SettingsValues& values);
