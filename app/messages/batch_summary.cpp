#include "app/messages/batch_summary.h"

#include <string>

#include "fields/local_utf8.h"

namespace {

// A pasted link may run long; the summary shows its start, enough to find it in the list.
// Links hold ASCII only (see work_links.h), so any cut is between characters.
constexpr size_t kShownLinkBytes = 80;

Text ShownLink(const Text& address) {
  if (address.size() <= kShownLinkBytes) return address;
  return address.substr(0, kShownLinkBytes) + "...";
}

// The summary names this many authors, skipped links and failed links of each kind; a list
// of thousands would make a notice no screen holds.
constexpr size_t kNamedPerKind = 50;

// The line for those of a kind beyond kNamedPerKind; the empty text when none are.
Text NotNamedLine(size_t count, const char* whatUtf8) {
  if (count <= kNamedPerKind) return Text();
  return "\n" + Utf8ToLocal("……另有") + std::to_string(count - kNamedPerKind) +
         Utf8ToLocal(whatUtf8);
}

Text LinkPlace(int link) {
  return Utf8ToLocal("第") + std::to_string(link + 1) + Utf8ToLocal("个链接");
}

}  // namespace

Text BatchSummaryNotice(const BatchReport& report) {
  int listed = 0;
  int failed = 0;
  for (const BatchAuthor& author : report.authors) {
    listed += author.listed;
    failed += author.failed;
  }
  Text text = Utf8ToLocal("批量采集已完毕：共") + std::to_string(report.links) +
              Utf8ToLocal("个链接，采集了") + std::to_string(report.authors.size()) +
              Utf8ToLocal("个作者，累计采集作品") + std::to_string(listed) +
              Utf8ToLocal("，其中成功下载") + std::to_string(listed - failed) +
              Utf8ToLocal("个，下载失败") + std::to_string(failed) + Utf8ToLocal("个。");
  for (size_t i = 0; i < report.authors.size() && i < kNamedPerKind; ++i) {
    const BatchAuthor& author = report.authors[i];
    text += "\n" + Utf8ToLocal("「") + author.nickname + Utf8ToLocal("」采集作品") +
            std::to_string(author.listed) + Utf8ToLocal("个，下载失败") +
            std::to_string(author.failed) + Utf8ToLocal("个");
    if (author.listingStopped) text += Utf8ToLocal("，作品列表没有列完");
    text += Utf8ToLocal("。");
  }
  text += NotNamedLine(report.authors.size(), "个作者。");
  for (size_t i = 0; i < report.skippedLinks.size() && i < kNamedPerKind; ++i) {
    const BatchSkippedLink& skipped = report.skippedLinks[i];
    text += "\n" + LinkPlace(skipped.link) + Utf8ToLocal("的作者「") + skipped.nickname +
            Utf8ToLocal("」本次已采集，已跳过。");
  }
  text += NotNamedLine(report.skippedLinks.size(), "个链接的作者本次已采集，已跳过。");
  for (size_t i = 0; i < report.failedLinks.size() && i < kNamedPerKind; ++i) {
    const BatchFailedLink& failedLink = report.failedLinks[i];
    text += "\n" + LinkPlace(failedLink.link) + " " + ShownLink(failedLink.address) +
            Utf8ToLocal(" 采集失败：") + failedLink.reason + Utf8ToLocal("。");
  }
  text += NotNamedLine(report.failedLinks.size(), "个链接采集失败。");
  return text;
}
