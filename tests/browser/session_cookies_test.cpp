// The profile's cookies as the direct requests may send them: the web host's only, and only
// those that fit into a header line.

#include "app/browser/session_cookies.h"

#include <gtest/gtest.h>

namespace {

TEST(SessionCookiesTest, OnlyTheWebHostsCookiesThatFitAHeaderLineAreKept) {
  SessionCookies cookies("www.douyin.com");
  EXPECT_EQ(cookies.Header(), "");
  EXPECT_FALSE(cookies.LoggedIn());
  cookies.Replace({
      {".douyin.com", "/", "ttwid", "1%7Cabc"},
      {"www.douyin.com", "/", "sessionid", "s3cr3t"},
      {".DOUYIN.com", "/", "odin_tt", "x"},
      {".evil.example", "/", "stolen", "no"},
      {"douyin.com.evil.example", "/", "lookalike", "no"},
      {"ouyin.com", "/", "suffix", "no"},
      {".douyin.com", "/", "crlf", "a\r\nInjected: 1"},
      {".douyin.com", "/", "semi", "a; other=1"},
      {".douyin.com", "/", "a=b", "x"},
      {".douyin.com", "/", "", "nameless"},
  });
  EXPECT_EQ(cookies.Header(), "odin_tt=x; ttwid=1%7Cabc; sessionid=s3cr3t");
  EXPECT_TRUE(cookies.LoggedIn());
  // A later reading replaces the earlier one: a logout takes the login away.
  cookies.Replace({{".douyin.com", "/", "ttwid", "2"}, {"www.douyin.com", "/", "sessionid", ""}});
  EXPECT_EQ(cookies.Header(), "ttwid=2; sessionid=");
  EXPECT_FALSE(cookies.LoggedIn());
}

TEST(SessionCookiesTest, HostWithAPortMatchesItsName) {
  SessionCookies cookies("127.0.0.1:4431");
  cookies.Replace({{"127.0.0.1", "/", "sessionid", "s"}, {"localhost", "/", "other", "o"}});
  EXPECT_EQ(cookies.Header(), "sessionid=s");
}

}  // namespace
