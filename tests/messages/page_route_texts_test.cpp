// A list the web page left cut short says why, and what the user can do about it.

#include "app/messages/page_route_texts.h"

#include <gtest/gtest.h>

#include "fields/local_utf8.h"

namespace {

TEST(PageRouteTextsTest, ListCutShortSaysWhyAndWhatToDo) {
  // Each case names a phrase the notice must contain; NoBrowser is checked twice, once for the
  // install command and once for the quoted word.
  const struct {
    PageStall stall;
    bool loggedIn;
    const char* says;
  } cases[] = {
      {PageStall::NoNewWorks, false, "请点击“登录抖音”登录后再采集一次"},
      {PageStall::NoNewWorks, true, "可以稍后再采集一次"},
      {PageStall::ClosedByUser, false, "网页的窗口被关闭"},
      {PageStall::NeedsUserHere, false, "请在 Trawlix 的窗口中采集一次"},
      {PageStall::NoBrowser, false, "sudo apt install chromium"},
      {PageStall::NoBrowser, false, "“浏览器”"},
      {PageStall::BrowserFailed, false, "浏览器意外结束或不再响应"},
  };
  for (const auto& c : cases) {
    // Every notice must repeat the number 12 passed in, whatever the stall.
    const std::string text = LocalToUtf8(PageStalledNotice(12, c.stall, c.loggedIn));
    EXPECT_NE(text.find(c.says), std::string::npos) << text;
    EXPECT_NE(text.find("12"), std::string::npos) << text;
    EXPECT_EQ(text.find('?'), std::string::npos) << "every character fits the local code page: " << text;
  }
  // Logged in, the NoNewWorks notice must not send the user to log in.
  EXPECT_EQ(LocalToUtf8(PageStalledNotice(3, PageStall::NoNewWorks, true)).find("登录抖音"), std::string::npos);
}

}  // namespace
