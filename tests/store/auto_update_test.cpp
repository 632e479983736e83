// The interval of the window's own updates, key "自动更新间隔" of "全局存放": whole hours from
// 0 (none, the default) to a year; anything else refused.

#include "app/store/auto_update.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/store/collection_database.h"
#include "app/store/profile_file.h"
#include "fields/local_utf8.h"
#include "tests/support/sandbox.h"

namespace {

class AutoUpdateTest : public Sandbox {};

TEST_F(AutoUpdateTest, WholeHoursTakenAndEverythingElseRefused) {
  struct Case {
    std::string value;
    int hours;
    bool refused;
  } cases[] = {
      {"", 0, false},
      {"0", 0, false},
      {"6", 6, false},
      {"006", 6, false},
      {"8760", 8760, false},
      {"8761", 0, true},
      {"99999999999999999999999", 0, true},
      {"-1", 0, true},
      {"1.5", 0, true},
      {"6h", 0, true},
      {G("六"), 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const AutoUpdateSetting setting = CheckAutoUpdateHours(c.value);
    EXPECT_EQ(setting.hours, c.hours);
    EXPECT_EQ(setting.refused, c.refused);
    EXPECT_EQ(setting.value, c.refused ? c.value : "");
  }

  const CollectionDatabase database(CollectionDatabase::PathIn(Dir()));
  EXPECT_EQ(ReadAutoUpdateHours(database).hours, 0) << "no file";
  ASSERT_TRUE(WriteProfileValue(database.Path(), kGlobalSection, kAutoUpdateKey, " 12 "));
  EXPECT_EQ(ReadAutoUpdateHours(database).hours, 12) << "trimmed as every value";
}

// The watch reads the file again whenever it is another version: every write is seen at the
// next look, also one of the same length, and a file that goes gives the default.
TEST_F(AutoUpdateTest, WatchSeesEveryWriteOfTheFile) {
  const CollectionDatabase database(CollectionDatabase::PathIn(Dir()));
  AutoUpdateWatch watch;
  EXPECT_EQ(watch.Read(database).hours, 0) << "no file";
  for (const char* value : {"6", "7", "abc", "6"}) {
    SCOPED_TRACE(value);
    ASSERT_TRUE(WriteProfileValue(database.Path(), kGlobalSection, kAutoUpdateKey, value));
    const AutoUpdateSetting setting = watch.Read(database);
    EXPECT_EQ(setting.hours, CheckAutoUpdateHours(value).hours);
    EXPECT_EQ(setting.refused, CheckAutoUpdateHours(value).refused);
    EXPECT_EQ(watch.Read(database).hours, setting.hours) << "the same version, read again";
  }
  ASSERT_TRUE(std::filesystem::remove(LocalToUtf8(database.Path())));
  EXPECT_EQ(watch.Read(database).hours, 0) << "the file is gone";
}

}  // namespace
