/*
 * Builds the desktop notification for an update the window started on its schedule, and the status
 * bar's note on the next update. UpdateNotificationText totals the new works from report.updated
 * and collects failure phrases: unreachable authors first, then stopped listings and incomplete
 * works of updated authors. It names at most kNamed of those phrases.
 */
#include "app/messages/update_notification.h"

#include <cstdio>
#include <string>

#include "fields/local_utf8.h"

namespace {

// The notification names this many authors of a kind and counts the others: it is a few
// lines on the desktop, the summary in the window names them all.
constexpr size_t kNamed = 3;

Text Named(const Text& nickname) { return Utf8ToLocal("「") + nickname + Utf8ToLocal("」"); }

}  // namespace

Text UpdateNotificationText(const UpdateReport& report) {
  // Only authors with new works are counted; newWorks of 5, 0 and 7 give 2 authors and 12 works.
  int authors = 0;
  int works = 0;
  for (const UpdatedAuthor& author : report.updated) {
    works += author.newWorks;
    if (author.newWorks > 0) ++authors;
  }
  std::vector<Text> failures;
  for (const UnreachableAuthor& author : report.unreachable) {
    failures.push_back(Named(author.nickname) + Utf8ToLocal("没能更新（") + author.reason + Utf8ToLocal("）"));
  }
  for (const UpdatedAuthor& author : report.updated) {
    if (author.listingStopped) failures.push_back(Named(author.nickname) + Utf8ToLocal("的作品列表没有列完"));
    if (author.failed > 0) {
      failures.push_back(Named(author.nickname) + Utf8ToLocal("有") + std::to_string(author.failed) +
                         Utf8ToLocal("个作品没有下载完整"));
    }
  }
  Text text;
  if (works > 0) {
    text = std::to_string(authors) + Utf8ToLocal("位作者有") + std::to_string(works) +
           Utf8ToLocal("个新作品");
  }
  // With no failure, the text is the count line alone, which is empty when no work came, so no
  // notification is shown.
  if (failures.empty()) return text;
  if (!text.empty()) text += "\n";
  text += Utf8ToLocal("更新没有全部完成：");
  for (size_t i = 0; i < failures.size() && i < kNamed; ++i) {
    if (i > 0) text += Utf8ToLocal("；");
    text += failures[i];
  }
  // Failures past kNamed are only counted, so five failures name three and end "……另有2处".
  if (failures.size() > kNamed) {
    text += Utf8ToLocal("……另有") + std::to_string(failures.size() - kNamed) + Utf8ToLocal("处");
  }
  return text + Utf8ToLocal("。");
}

Text NextUpdateStatus(const std::tm& due, bool overdue) {
  if (overdue) return Utf8ToLocal("自动更新：当前采集结束后开始");
  // The buffer holds " MM-DD HH:MM"; tm_mon counts from zero, hence the +1.
  char when[32];
  std::snprintf(when, sizeof when, " %02d-%02d %02d:%02d", due.tm_mon + 1, due.tm_mday, due.tm_hour,
                due.tm_min);
  return Utf8ToLocal("下次自动更新") + when;
}

