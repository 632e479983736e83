#pragma once
// What the user chooses once and keeps: keys of section "全局存放" in the collection
// database, which the settings dialog writes and a user may edit by hand. They are read at
// the start of each press of "采集", so an edited file counts without a restart:
//
//   起始日期, 截止日期  YYYY-MM-DD, days in Beijing time (UTC+8); empty: open
//   画质                which rung of each video's ladder is saved (video_quality.h)
//   保存封面            1 or 0 (default 0): save each work's cover
//   保存音乐            1 or 0 (default 0): save each work's music
//   作品信息表          1 or 0 (default 1): write the works tables of each author folder
//
// A value that is none of these is named among the reading's problems and the default used.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "app/store/video_quality.h"
#include "common/text_types.h"

class CollectionDatabase;
class ProfileDocument;

// Key names in GBK.
inline constexpr std::string_view kFirstDayKey = "\xC6\xF0\xCA\xBC\xC8\xD5\xC6\xDA";  // 起始日期
inline constexpr std::string_view kLastDayKey = "\xBD\xD8\xD6\xB9\xC8\xD5\xC6\xDA";   // 截止日期
inline constexpr std::string_view kSaveCoverKey = "\xB1\xA3\xB4\xE6\xB7\xE2\xC3\xE6";  // 保存封面
inline constexpr std::string_view kSaveMusicKey = "\xB1\xA3\xB4\xE6\xD2\xF4\xC0\xD6";  // 保存音乐
inline constexpr std::string_view kWorksTableKey =
    "\xD7\xF7\xC6\xB7\xD0\xC5\xCF\xA2\xB1\xED";  // 作品信息表

// Beijing time is eight hours ahead of UTC, all year.
inline constexpr std::int64_t kBeijingOffsetSeconds = 8 * 3600;

struct CollectionOptions {
  // Seconds since 1970: the first second of the first day and the last second of the last
  // day, in Beijing time; nullopt: open on that side.
  std::optional<std::int64_t> from;
  std::optional<std::int64_t> to;
  bool saveCover = false;
  bool saveMusic = false;
  bool worksTable = true;
  VideoQuality quality = VideoQuality::Best;

  bool HasDateRange() const { return from.has_value() || to.has_value(); }
  // The work made at createTime (seconds since 1970) lies in the range.
  bool InRange(std::int64_t createTime) const;
};

enum class OptionProblemKind {
  NotADate,       // 起始日期 or 截止日期 is no YYYY-MM-DD day
  NotOneOrZero,   // a switch is neither 1 nor 0
  EndBeforeStart,  // 截止日期 is before 起始日期: the range is left open on both sides
  NotAQuality      // 画质 is none of kVideoQualityValues: "最佳" is used
};

struct OptionProblem {
  OptionProblemKind kind = OptionProblemKind::NotADate;
  Text key;
  Text value;  // as the file holds it
};

struct OptionsReading {
  CollectionOptions options;
  std::vector<OptionProblem> problems;
};

// The options of the database file as it is now, read in one read; defaults when the file
// or a key is missing.
OptionsReading ReadCollectionOptions(const CollectionDatabase& database);
// The same, of a document of the database read already.
OptionsReading CollectionOptionsOf(const ProfileDocument& database);

// Seconds since 1970 of 00:00:00 Beijing time of the day written "YYYY-MM-DD" (years 1970
// to 9999); nullopt when text is no such day.
std::optional<std::int64_t> BeijingDayStart(std::string_view text);
