// The window's place as the database keeps it: "窗口位置" of "全局存放", read back as written,
// and anything else read as no place at all.

#include "app/store/window_place.h"

#include <gtest/gtest.h>

#include "app/store/collection_database.h"
#include "app/store/profile_file.h"
#include "tests/support/sandbox.h"

namespace {

// Database() opens the collection database at its sandbox path anew on each call, so every read
// sees what the last write left in the file.
class WindowPlaceTest : public Sandbox {
 protected:
  CollectionDatabase Database() const { return CollectionDatabase(CollectionDatabase::PathIn(Dir())); }
};

// A plain TEST, since parsing needs no folder. The value is four comma-separated integers, spaces
// around them allowed, then optionally exactly the maximized word. Width and height must be
// positive, and 100000 passes where 100001 does not. A decimal, an exponent, hex, an empty field
// or an extra field refuses the whole value.
TEST(WindowPlaceText, ValuesAreReadOrRefusedWhole) {
  struct Case {
    std::string value;
    std::optional<WindowPlace> place;
  } cases[] = {
      {"120,80,700,520", WindowPlace{120, 80, 700, 520, false}},
      {"120,80,700,520," + G("最大化"), WindowPlace{120, 80, 700, 520, true}},
      {" -1700 , -20, 640 ,600 ", WindowPlace{-1700, -20, 640, 600, false}},
      {"100000,-100000,1,1", WindowPlace{100000, -100000, 1, 1, false}},
      {"", std::nullopt},
      {"120,80,700", std::nullopt},
      {"120,80,700,520,", std::nullopt},
      {"120,80,700,520,max", std::nullopt},
      {"120,80,700,520," + G("最大化") + ",1", std::nullopt},
      {"120,80,0,520", std::nullopt},
      {"120,80,700,-5", std::nullopt},
      {"120,80,700.5,520", std::nullopt},
      {"120,80,7e2,520", std::nullopt},
      {"0x10,80,700,520", std::nullopt},
      {"100001,80,700,520", std::nullopt},
      {"99999999999999999999,80,700,520", std::nullopt},
      {"120,,700,520", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(LocalToUtf8(c.value));
    EXPECT_EQ(ParseWindowPlace(c.value), c.place);
    if (c.place) {
      // Each accepted place must come back unchanged after WindowPlaceText and then
      // ParseWindowPlace.
      EXPECT_EQ(ParseWindowPlace(WindowPlaceText(*c.place)), c.place) << "written as it reads";
    }
  }
}

TEST_F(WindowPlaceTest, KeptBesideTheOtherOptionsOnlyInADatabaseThatExists) {
  const WindowPlace place{-1500, 40, 800, 560, true};
  // Writing before the database file exists fails and creates no file, so storing a place never
  // makes a database on its own.
  EXPECT_FALSE(WriteWindowPlace(Database(), place)) << "no database yet";
  EXPECT_FALSE(Database().Exists());
  EXPECT_EQ(ReadWindowPlace(Database()), std::nullopt);

  ASSERT_TRUE(Database().WriteSaveFolder(G("/视频/")));
  ASSERT_TRUE(WriteWindowPlace(Database(), place));
  EXPECT_EQ(ReadWindowPlace(Database()), place);
  // The stored text uses the same form the parser takes, with the maximized word last. The save
  // folder and the list of sections stay as they were.
  EXPECT_EQ(ReadProfileValue(Database().Path(), kGlobalSection, kWindowPlaceKey),
            "-1500,40,800,560," + G("最大化"));
  EXPECT_EQ(Database().ReadSaveFolder(), G("/视频/"));
  EXPECT_TRUE(Database().SectionNames() == std::vector<Text>{Text(kGlobalSection)});

  // A stored value the parser refuses reads back as no place at all.
  ASSERT_TRUE(WriteProfileValue(Database().Path(), kGlobalSection, kWindowPlaceKey, "somewhere"));
  EXPECT_EQ(ReadWindowPlace(Database()), std::nullopt);
}

}  // namespace
