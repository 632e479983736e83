/*
 * Reads the collection options of the global section: a first and last day, turned into an
 * inclusive range of epoch seconds, three 1/0 switches and a video quality. A value that cannot be
 * used keeps its option's default and is listed as a problem with its key and text, so one bad
 * entry does not stop the others.
 */
#include "app/store/collection_options.h"

#include "app/store/collection_database.h"
#include "app/store/profile_file.h"

namespace {

constexpr std::int64_t kSecondsPerDay = 24 * 3600;

// Days from 1970-01-01 to the civil date y-m-d (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  // Counts years from March, so a leap day ends its year: 1970-01-01 gives y 1969, era 4,
  // yearOfEra 369, dayOfYear 306, dayOfEra 135080, and 4·146097 + 135080 − 719468 = 0.
  y -= m <= 2;
  const std::int64_t era = y / 400;
  const std::int64_t yearOfEra = y - era * 400;
  const std::int64_t dayOfYear = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

// The digits of text[start, start + count) as a number; -1 when one is no digit.
int Digits(std::string_view text, size_t start, size_t count) {
  int value = 0;
  for (size_t i = start; i < start + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// A switch: "1" or "0"; nullopt for anything else (the empty text included).
std::optional<bool> ReadSwitch(std::string_view value) {
  if (value == "1") return true;
  if (value == "0") return false;
  return std::nullopt;
}

}  // namespace

// A bound left unset leaves that side open.
bool CollectionOptions::InRange(std::int64_t createTime) const {
  return (!from || createTime >= *from) && (!to || createTime <= *to);
}

std::optional<std::int64_t> BeijingDayStart(std::string_view text) {
  // Only the exact YYYY-MM-DD shape passes, and the length check keeps every Digits call inside
  // the text.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const int y = Digits(text, 0, 4);
  const int m = Digits(text, 5, 2);
  const int d = Digits(text, 8, 2);
  // m is checked before DaysInMonth indexes its table, so a month of 0 or 13 never reaches it.
  if (y < 1970 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return std::nullopt;
  // UTC midnight of the day minus kBeijingOffsetSeconds: the second at which the day starts at
  // that offset.
  return DaysFromCivil(y, m, d) * kSecondsPerDay - kBeijingOffsetSeconds;
}

OptionsReading ReadCollectionOptions(const CollectionDatabase& database) {
  return CollectionOptionsOf(ReadProfileDocument(database.Path()));
}

OptionsReading CollectionOptionsOf(const ProfileDocument& database) {
  OptionsReading reading;
  CollectionOptions& options = reading.options;
  const auto value = [&database](std::string_view key) {
    return database.Value(kGlobalSection, key);
  };
  const auto problem = [&reading](OptionProblemKind kind, std::string_view key, Text text) {
    reading.problems.push_back({kind, Text(key), std::move(text)});
  };

  const Text first = value(kFirstDayKey);
  const Text last = value(kLastDayKey);
  std::optional<std::int64_t> from = BeijingDayStart(first);
  std::optional<std::int64_t> lastStart = BeijingDayStart(last);
  if (!first.empty() && !from) problem(OptionProblemKind::NotADate, kFirstDayKey, first);
  if (!last.empty() && !lastStart) problem(OptionProblemKind::NotADate, kLastDayKey, last);
  // Bounds in the wrong order set neither bound, so no range applies; an unreadable bound leaves
  // only its own side open.
  if (from && lastStart && *lastStart < *from) {
    problem(OptionProblemKind::EndBeforeStart, kLastDayKey, last);
  } else {
    options.from = from;
    // The last second of the last day, so the inclusive InRange takes in the whole day: a start S
    // gives S + 86399.
    if (lastStart) options.to = *lastStart + kSecondsPerDay - 1;
  }

  const struct {
    std::string_view key;
    bool* option;
  } switches[] = {{kSaveCoverKey, &options.saveCover},
                  {kSaveMusicKey, &options.saveMusic},
                  {kWorksTableKey, &options.worksTable}};
  for (const auto& s : switches) {
    const Text text = value(s.key);
    // An empty value keeps the default without a problem; any text other than 1 or 0 keeps it and
    // is reported.
    if (text.empty()) continue;
    if (const std::optional<bool> on = ReadSwitch(text)) {
      *s.option = *on;
    } else {
      problem(OptionProblemKind::NotOneOrZero, s.key, text);
    }
  }

  // The quality CheckVideoQuality gives is used even when it refused the text; the refusal is only
  // reported.
  const VideoQualitySetting quality = CheckVideoQuality(value(kVideoQualityKey));
  options.quality = quality.quality;
  if (quality.refused) problem(OptionProblemKind::NotAQuality, kVideoQualityKey, quality.value);
  return reading;
}
