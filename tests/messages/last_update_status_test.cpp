// What the status bar says of the last press of "更新全部作者".

#include <gtest/gtest.h>

#include "app/messages/batch_summary.h"
#include "fields/local_utf8.h"

namespace {

TEST(LastUpdateStatusTest, SaysWhenAndWhatTheUpdateFound) {
  std::tm ended{};
  ended.tm_year = 126;
  // tm_mon counts from zero, so 11 prints as month 12 in "12-04 09:05"; the year does not show in
  // the text.
  ended.tm_mon = 11;
  ended.tm_mday = 4;
  ended.tm_hour = 9;
  ended.tm_min = 5;
  const Text a = Utf8ToLocal("山里的阿明");
  const Text b = Utf8ToLocal("海边的小鱼");
  struct Case {
    const char* what;
    // Positional: a section count, then updated authors with name and collected works first, then
    // gone and unreachable authors; case two sums 3 + 4 = 7 works of 2 authors and leaves out the
    // one with 0, and case three counts its gone and its unreachable author together as 2 not
    // updated.
    UpdateReport report;
    const char* shown;
  } cases[] = {
      {"nothing new", {3, {{a, 0, 0, false}, {b, 0, 0, false}}, {}, {}, {}, 1},
       "上次更新 12-04 09:05：没有新作品"},
      {"works of two authors, one without",
       {3, {{a, 3, 0, false}, {b, 4, 0, false}, {Utf8ToLocal("c"), 0, 0, false}}, {}, {}, {}, 0},
       "上次更新 12-04 09:05：采集了2位作者的7个作品"},
      {"failed downloads, a gone author and one not reached",
       {4, {{a, 5, 2, true}}, {{b, 20, false}}, {{Utf8ToLocal("d"), Utf8ToLocal("连接不上")}}, {}, 0},
       "上次更新 12-04 09:05：采集了1位作者的5个作品，下载失败2个，2位作者没有更新"},
      {"no author reached", {1, {}, {}, {{a, Utf8ToLocal("拒绝")}}, {}, 0},
       "上次更新 12-04 09:05：没有新作品，1位作者没有更新"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LocalToUtf8(LastUpdateStatus(c.report, ended)), c.shown) << c.what;
  }
}

}  // namespace
