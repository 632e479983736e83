// The options of section "全局存放": days in Beijing time, switches, and every value that is
// no option's named while its default is used.

#include "app/store/collection_options.h"

#include <gtest/gtest.h>

#include <optional>

#include "app/store/collection_database.h"
#include "tests/support/sandbox.h"

namespace {

// Database() builds a new object on every call, so each read in these tests goes to the file as it
// is on disk.
class CollectionOptionsTest : public Sandbox {
 protected:
  CollectionDatabase Database() const { return CollectionDatabase(CollectionDatabase::PathIn(Dir())); }
  // The database file with these lines under "全局存放" (UTF-8 in, GBK on disk, CR LF).
  void WriteGlobal(const std::string& lines) const {
    // Each call replaces the whole file, so keys written by an earlier call are gone; the lines
    // pass through G with the header, so their keys are converted too.
    PutFile(LocalToUtf8(Database().Path()), G("[全局存放]\r\n位置=/videos/\r\n" + lines));
  }
};

// 2026-01-01 00:00:00 Beijing time is 2025-12-31 16:00:00 UTC.
constexpr std::int64_t kNewYear2026 = 1767196800;

TEST(BeijingDayTest, DaysAndWhatIsNoDay) {
  EXPECT_EQ(BeijingDayStart("2026-01-01"), kNewYear2026);
  // A Beijing day starts eight hours before its UTC midnight: 86400 - 8 * 3600 = 57600.
  EXPECT_EQ(BeijingDayStart("1970-01-02"), 86400 - 8 * 3600);
  EXPECT_EQ(BeijingDayStart("2024-02-29"), 1709136000);  // a leap day
  // 2000 is divisible by 400, so it has a leap day.
  EXPECT_EQ(BeijingDayStart("2000-02-29"), 951753600);
  // No day: wrong field widths, other separators, days beyond the month (2025 has no leap day;
  // 1900 is divisible by 100 but not by 400), a day before 1970, a trailing blank, full-width
  // digits and a leading minus sign.
  for (const char* no : {"", "2026-1-01", "2026/01/01", "2025-02-29", "1900-02-29", "2026-13-01",
                         "2026-00-10", "2026-04-31", "1969-12-31", "2026-01-01 ", "２０２６-01-01",
                         "20260101", "2026-01-0x", "-026-01-01"}) {
    EXPECT_EQ(BeijingDayStart(no), std::nullopt) << no;
  }
}

// Without a file every option takes its default, and only the works table defaults to on.
TEST_F(CollectionOptionsTest, DefaultsWithoutFileOrKeys) {
  const OptionsReading missing = ReadCollectionOptions(Database());
  EXPECT_FALSE(missing.options.HasDateRange());
  EXPECT_FALSE(missing.options.saveCover);
  EXPECT_FALSE(missing.options.saveMusic);
  EXPECT_TRUE(missing.options.worksTable);
  EXPECT_TRUE(missing.problems.empty());

  WriteGlobal("起始日期=\r\n截止日期=\r\n保存封面=\r\n");
  const OptionsReading empty = ReadCollectionOptions(Database());
  EXPECT_FALSE(empty.options.HasDateRange());
  EXPECT_TRUE(empty.problems.empty()) << "an empty value is the default, not a mistake";
}

TEST_F(CollectionOptionsTest, TheRangeHoldsItsFirstAndLastSecond) {
  WriteGlobal("起始日期=2026-01-01\r\n截止日期=2026-01-31\r\n");
  const OptionsReading reading = ReadCollectionOptions(Database());
  ASSERT_TRUE(reading.problems.empty());
  const CollectionOptions& o = reading.options;
  // The end date counts through its whole day: 31 days after the start, minus one second, is its
  // last second.
  const std::int64_t lastSecond = kNewYear2026 + 31 * 86400 - 1;  // 2026-01-31 23:59:59
  EXPECT_EQ(o.from, kNewYear2026);
  EXPECT_EQ(o.to, lastSecond);
  EXPECT_FALSE(o.InRange(kNewYear2026 - 1));
  EXPECT_TRUE(o.InRange(kNewYear2026));
  EXPECT_TRUE(o.InRange(lastSecond));
  EXPECT_FALSE(o.InRange(lastSecond + 1));

  // With only an end date, the start stays unset and InRange takes every moment up to that day's
  // last second, even 0.
  WriteGlobal("截止日期=2026-01-01\r\n");
  const CollectionOptions upTo = ReadCollectionOptions(Database()).options;
  EXPECT_EQ(upTo.from, std::nullopt);
  EXPECT_TRUE(upTo.InRange(0));
  EXPECT_TRUE(upTo.InRange(kNewYear2026 + 86400 - 1));
  EXPECT_FALSE(upTo.InRange(kNewYear2026 + 86400));

  // An equal start and end still give a full day of 86400 seconds.
  WriteGlobal("起始日期=2026-01-01\r\n截止日期=2026-01-01\r\n");
  const CollectionOptions oneDay = ReadCollectionOptions(Database()).options;
  EXPECT_TRUE(oneDay.InRange(kNewYear2026));
  EXPECT_TRUE(oneDay.InRange(kNewYear2026 + 86399));
}

TEST_F(CollectionOptionsTest, SwitchesAndTheValuesThatAreNone) {
  WriteGlobal("保存封面=1\r\n保存音乐=1\r\n作品信息表=0\r\n");
  const OptionsReading on = ReadCollectionOptions(Database());
  EXPECT_TRUE(on.options.saveCover);
  EXPECT_TRUE(on.options.saveMusic);
  EXPECT_FALSE(on.options.worksTable);
  EXPECT_TRUE(on.problems.empty());

  // Each refused value is one problem, in the order of the expected list below, and its option
  // keeps its default.
  WriteGlobal("起始日期=2026/01/01\r\n截止日期=明天\r\n保存封面=yes\r\n保存音乐=2\r\n作品信息表=否\r\n");
  const OptionsReading bad = ReadCollectionOptions(Database());
  EXPECT_FALSE(bad.options.HasDateRange());
  EXPECT_FALSE(bad.options.saveCover);
  EXPECT_FALSE(bad.options.saveMusic);
  EXPECT_TRUE(bad.options.worksTable) << "the default of the works table is on";
  ASSERT_EQ(bad.problems.size(), 5u);
  const struct {
    OptionProblemKind kind;
    const char* key;
    const char* value;
  } expected[] = {{OptionProblemKind::NotADate, "起始日期", "2026/01/01"},
                  {OptionProblemKind::NotADate, "截止日期", "明天"},
                  {OptionProblemKind::NotOneOrZero, "保存封面", "yes"},
                  {OptionProblemKind::NotOneOrZero, "保存音乐", "2"},
                  {OptionProblemKind::NotOneOrZero, "作品信息表", "否"}};
  for (size_t i = 0; i < bad.problems.size(); ++i) {
    EXPECT_EQ(bad.problems[i].kind, expected[i].kind) << i;
    // Key and value come back in the file's local encoding and are turned into UTF-8 to compare.
    EXPECT_EQ(LocalToUtf8(bad.problems[i].key), expected[i].key) << i;
    EXPECT_EQ(LocalToUtf8(bad.problems[i].value), expected[i].value) << i;
  }
}

// A reversed range is dropped whole with a single EndBeforeStart problem, and neither date is
// reported as NotADate.
TEST_F(CollectionOptionsTest, AnEndBeforeTheStartOpensTheRange) {
  WriteGlobal("起始日期=2026-02-01\r\n截止日期=2026-01-31\r\n");
  const OptionsReading reading = ReadCollectionOptions(Database());
  EXPECT_FALSE(reading.options.HasDateRange());
  ASSERT_EQ(reading.problems.size(), 1u);
  EXPECT_EQ(reading.problems[0].kind, OptionProblemKind::EndBeforeStart);

  // One good side stays when the other is no day.
  WriteGlobal("起始日期=2026-02-01\r\n截止日期=2026-02-30\r\n");
  // February 30 is no day, so only the end is dropped: one NotADate problem and no EndBeforeStart,
  // since there is no end left to compare.
  const OptionsReading half = ReadCollectionOptions(Database());
  EXPECT_EQ(half.options.from, BeijingDayStart("2026-02-01"));
  EXPECT_EQ(half.options.to, std::nullopt);
  ASSERT_EQ(half.problems.size(), 1u);
  EXPECT_EQ(half.problems[0].kind, OptionProblemKind::NotADate);
}

}  // namespace
