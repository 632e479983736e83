// What the desktop is told of an update the window started on its own, and what the status
// bar says of the next one.

#include "app/messages/update_notification.h"

#include <gtest/gtest.h>

#include "app/messages/option_texts.h"
#include "fields/local_utf8.h"

namespace {

std::string U(const Text& gbk) { return LocalToUtf8(gbk); }
Text G(std::string_view utf8) { return Utf8ToLocal(utf8); }

TEST(UpdateNotificationTest, NewWorksAndWhatFailedInAFewLines) {
  UpdateReport nothing;
  nothing.sections = 3;
  nothing.updated = {{G("甲"), 2, 0, false, 0}};  // two owed videos fetched, nothing new
  nothing.gone = {{G("删光的作者"), 4, true}};
  nothing.leftOut = 1;
  // Nothing new: the last field of an updated author, 0 here, is what counts as new, and neither
  // the gone author nor the left-out section raises a notification.
  EXPECT_EQ(U(UpdateNotificationText(nothing)), "") << "no notification";

  UpdateReport brought = nothing;
  brought.updated = {{G("甲"), 9, 0, false, 7}, {G("乙"), 5, 0, false, 5}, {G("丙"), 0, 0, false, 0}};
  // Only authors with new works count: 7 + 5 = 12 from two, 丙 with 0 left out.
  EXPECT_EQ(U(UpdateNotificationText(brought)), "2位作者有12个新作品");

  UpdateReport failed = brought;
  failed.updated[1].failed = 2;
  failed.updated[2].listingStopped = true;
  failed.unreachable = {{G("丁"), G("服务拒绝了作品查询（HTTP 403）")}};
  // Failures follow on a second line: unreachable authors with their reason, then incomplete
  // downloads, then stopped listings; the gone author still goes unmentioned.
  EXPECT_EQ(U(UpdateNotificationText(failed)),
            "2位作者有12个新作品\n"
            "更新没有全部完成：「丁」没能更新（服务拒绝了作品查询（HTTP 403））；"
            "「乙」有2个作品没有下载完整；「丙」的作品列表没有列完。");

  UpdateReport many;
  many.sections = 5;
  for (const char* name : {"一", "二", "三", "四", "五"}) many.unreachable.push_back({G(name), G("无法连接")});
  // Five failures: three are named and 5 - 3 = 2 are summed up after the ellipsis; with no new
  // works there is no first line.
  EXPECT_EQ(U(UpdateNotificationText(many)),
            "更新没有全部完成：「一」没能更新（无法连接）；「二」没能更新（无法连接）；"
            "「三」没能更新（无法连接）……另有2处。");
}

TEST(UpdateNotificationTest, TheNextUpdateAndABadInterval) {
  std::tm due{};
  due.tm_mon = 11;
  due.tm_mday = 14;
  due.tm_hour = 6;
  due.tm_min = 5;
  // tm_mon 11 prints as month 12; passing true replaces the time with a start after the current
  // collection.
  EXPECT_EQ(U(NextUpdateStatus(due, false)), "下次自动更新 12-14 06:05");
  EXPECT_EQ(U(NextUpdateStatus(due, true)), "自动更新：当前采集结束后开始");
  EXPECT_EQ(U(BadAutoUpdateNotice(G("自动更新间隔"), G("每天"), 8760)),
            "配置文件[全局存放]中的“自动更新间隔”值“每天”不是 0 到 8760 之间的整小时数，按 0 处理：不自动更新。");
}

}  // namespace
