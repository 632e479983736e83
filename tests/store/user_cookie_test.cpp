// The user's cookie, read from the database file at each collection: sent as it stands,
// or refused whole when it could break a header line. Every value here is made up.

#include "app/store/user_cookie.h"

#include <gtest/gtest.h>

#include "app/store/collection_database.h"
#include "app/store/seen_set.h"
#include "tests/support/sandbox.h"

namespace {

class UserCookieTest : public Sandbox {
 protected:
  CollectionDatabase Database() const { return CollectionDatabase(CollectionDatabase::PathIn(Dir())); }
  void WriteDatabase(const std::string& bytes) const { PutFile(LocalToUtf8(Database().Path()), bytes); }
};

TEST_F(UserCookieTest, ValuesSentAsTheyStandOrRefusedWhole) {
  const std::string fake = "ttwid=1%7Cmade-up; sessionid=not-a-real-session";
  struct Case {
    const char* what;
    std::string value;
    CookieState state;
  } cases[] = {
      {"empty", "", CookieState::Absent},
      {"a browser's cookie", fake, CookieState::Usable},
      {"with a tab", "a=1;\tb=2", CookieState::Usable},
      {"non-ASCII bytes", "name=" + G("值"), CookieState::Usable},
      {"16 KB exactly", std::string(kMaxCookieBytes, 'x'), CookieState::Usable},
      {"one byte more", std::string(kMaxCookieBytes + 1, 'x'), CookieState::Refused},
      {"CR", "a=1\rInjected: yes", CookieState::Refused},
      {"LF", "a=1\nInjected: yes", CookieState::Refused},
      {"NUL", std::string("a=1\0b=2", 7), CookieState::Refused},
      {"another control character", "a=1\x1b[2J", CookieState::Refused},
      {"DEL", "a=1\x7f", CookieState::Refused},
  };
  for (const Case& c : cases) {
    const UserCookie cookie = CheckUserCookie(c.value);
    EXPECT_EQ(cookie.state, c.state) << c.what;
    // Compared, never printed: a failure shows only which case it was.
    EXPECT_TRUE(cookie.value == (c.state == CookieState::Usable ? c.value : "")) << c.what;
  }
}

TEST_F(UserCookieTest, ReadFromTheGlobalSectionOfTheDatabaseEachTime) {
  EXPECT_EQ(ReadUserCookie(Database()).state, CookieState::Absent) << "no file";
  WriteDatabase(G("[全局存放]\r\n位置=/v/\r\n[作者]\r\nCookie=a=work\r\n"));
  EXPECT_EQ(ReadUserCookie(Database()).state, CookieState::Absent) << "only in its own section";

  // An edit of the file counts at the next read; the blanks around the value go, as for
  // every value of the file.
  WriteDatabase(G("[全局存放]\r\n位置=/v/\r\ncookie =  sessionid=made-up; ttwid=x  \r\n"));
  UserCookie cookie = ReadUserCookie(Database());
  EXPECT_EQ(cookie.state, CookieState::Usable);
  EXPECT_TRUE(cookie.value == "sessionid=made-up; ttwid=x");

  // A lone CR or a NUL inside the line survives the file's own line split: refused.
  WriteDatabase(G("[全局存放]\r\nCookie=a=1\rX-Injected: 1\r\n"));
  EXPECT_EQ(ReadUserCookie(Database()).state, CookieState::Refused);
  WriteDatabase(G("[全局存放]\r\nCookie=a=1") + std::string(1, '\0') + "b=2\r\n");
  EXPECT_EQ(ReadUserCookie(Database()).state, CookieState::Refused);
  WriteDatabase(G("[全局存放]\r\nCookie=") + std::string(20000, 'c') + "\r\n");
  EXPECT_EQ(ReadUserCookie(Database()).state, CookieState::Refused);

  // The save folder stays beside the key, and the key is no work.
  ASSERT_TRUE(Database().WriteSaveFolder("/videos/"));
  EXPECT_EQ(Database().ReadSaveFolder(), "/videos/");
  SeenSet seen;
  Database().FillSeenSet(seen);
  EXPECT_TRUE(seen.Add(std::string(20000, 'c')));
}

}  // namespace
