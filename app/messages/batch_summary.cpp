/*
 * Builds the GBK notices and status texts that report a finished batch collection or update-all
 * run. UTF-8 literals pass through Utf8ToLocal, while nicknames, reasons and addresses are already
 * Text and are joined as they are. Each notice opens with totals added over the report, then names
 * at most kNamedPerKind entries of each list. NotNamedLine then counts the rest of that list.
 */
#include "app/messages/batch_summary.h"

#include <cstdio>
#include <string>

#include "fields/local_utf8.h"

namespace {

// A pasted link may run long; the summary shows its start, enough to find it in the list.
// Links hold ASCII only (see work_links.h), so any cut is between characters.
constexpr size_t kShownLinkBytes = 80;

// For example, a 100-byte address becomes its first 80 bytes followed by "...", 83 bytes in all.
Text ShownLink(const Text& address) {
  if (address.size() <= kShownLinkBytes) return address;
  return address.substr(0, kShownLinkBytes) + "...";
}

// The summary names this many authors, skipped links and failed links of each kind; a list
// of thousands would make a notice no screen holds.
constexpr size_t kNamedPerKind = 50;

// The line for those of a kind beyond kNamedPerKind; the empty text when none are.
Text NotNamedLine(size_t count, const char* whatUtf8) {
  // With 53 of a kind, the 50 shown are followed by a new line saying 3 more, then the given
  // wording; at 50 or fewer the result is empty and adds nothing.
  if (count <= kNamedPerKind) return Text();
  return "\n" + Utf8ToLocal("……另有") + std::to_string(count - kNamedPerKind) +
         Utf8ToLocal(whatUtf8);
}

// link counts from 0, so the first link of the batch is shown as number 1.
Text LinkPlace(int link) {
  return Utf8ToLocal("第") + std::to_string(link + 1) + Utf8ToLocal("个链接");
}

// Wraps the nickname in corner brackets; the nickname itself is not converted.
Text AuthorName(const Text& nickname) { return Utf8ToLocal("「") + nickname + Utf8ToLocal("」"); }

// The works line of an author, as a batch says it.
Text WorksLine(const Text& nickname, int listed, int failed, bool listingStopped) {
  Text line = "\n" + AuthorName(nickname) + Utf8ToLocal("采集作品") + std::to_string(listed) +
              Utf8ToLocal("个，下载失败") + std::to_string(failed) + Utf8ToLocal("个");
  if (listingStopped) line += Utf8ToLocal("，作品列表没有列完");
  return line + Utf8ToLocal("。");
}

// How many authors and how many lists: "N个作者", with "和M个列表" when there are lists.
Text AuthorsAndLists(int authors, int lists) {
  Text text = std::to_string(authors) + Utf8ToLocal("个作者");
  if (lists > 0) text += Utf8ToLocal("和") + std::to_string(lists) + Utf8ToLocal("个列表");
  return text;
}

}  // namespace

// Successful downloads are given as listed minus failed, summed over every author and list entry.
Text BatchSummaryNotice(const BatchReport& report) {
  int listed = 0;
  int failed = 0;
  int lists = 0;
  for (const BatchAuthor& author : report.authors) {
    listed += author.listed;
    failed += author.failed;
    lists += author.list;
  }
  // report.authors holds lists as well as authors, so for example 5 entries with 2 lists are
  // counted as 3 authors and 2 lists.
  const int authors = static_cast<int>(report.authors.size()) - lists;
  Text text = Utf8ToLocal("批量采集已完毕：共") + std::to_string(report.links) +
              Utf8ToLocal("个链接，采集了") + AuthorsAndLists(authors, lists) +
              Utf8ToLocal("，累计采集作品") + std::to_string(listed) +
              Utf8ToLocal("，其中成功下载") + std::to_string(listed - failed) +
              Utf8ToLocal("个，下载失败") + std::to_string(failed) + Utf8ToLocal("个。");
  // Entries are named in report order, so when more than 50 exist the later ones are only counted.
  for (size_t i = 0; i < report.authors.size() && i < kNamedPerKind; ++i) {
    const BatchAuthor& author = report.authors[i];
    text += WorksLine(author.nickname, author.listed, author.failed, author.listingStopped);
  }
  text += NotNamedLine(report.authors.size(), "个作者。");
  for (size_t i = 0; i < report.skippedLinks.size() && i < kNamedPerKind; ++i) {
    const BatchSkippedLink& skipped = report.skippedLinks[i];
    // The wording depends on whether the skipped link was a list or an author.
    text += "\n" + LinkPlace(skipped.link) + Utf8ToLocal(skipped.list ? "的列表「" : "的作者「") +
            skipped.nickname + Utf8ToLocal("」本次已采集，已跳过。");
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

// Unlike the batch notice, only authors with listed works, failed downloads or a listing cut short
// get a line; the quiet ones are summed in one closing count.
Text UpdateSummaryNotice(const UpdateReport& report) {
  int listed = 0;
  int failed = 0;
  std::vector<const UpdatedAuthor*> named;  // those with something to say
  for (const UpdatedAuthor& author : report.updated) {
    listed += author.listed;
    failed += author.failed;
    if (author.listed > 0 || author.failed > 0 || author.listingStopped) named.push_back(&author);
  }
  // sections counts list sections as well, so the authors given are sections minus lists.
  Text text = Utf8ToLocal("更新全部作者已完毕：共") +
              AuthorsAndLists(report.sections - report.lists, report.lists) +
              Utf8ToLocal("，更新了") + std::to_string(report.updated.size()) +
              Utf8ToLocal("个，累计采集作品") + std::to_string(listed) +
              Utf8ToLocal("，其中成功下载") + std::to_string(listed - failed) +
              Utf8ToLocal("个，下载失败") + std::to_string(failed) + Utf8ToLocal("个。");
  for (size_t i = 0; i < named.size() && i < kNamedPerKind; ++i) {
    text += WorksLine(named[i]->nickname, named[i]->listed, named[i]->failed,
                      named[i]->listingStopped);
  }
  text += NotNamedLine(named.size(), "个作者有新作品。");
  // This fires only when some updated authors brought nothing; with every author named the line is
  // left out.
  if (report.updated.size() > named.size()) {
    text += "\n" + Utf8ToLocal("其余") + std::to_string(report.updated.size() - named.size()) +
            Utf8ToLocal("个作者没有新作品。");
  }
  for (size_t i = 0; i < report.gone.size() && i < kNamedPerKind; ++i) {
    const GoneAuthor& gone = report.gone[i];
    // When all is false, only the highest-keyed asked records were checked, so the line gives that
    // number instead of saying all works are gone.
    text += "\n" + AuthorName(gone.nickname) +
            (gone.all ? Utf8ToLocal("的作品都已删除或设为私密")
                      : Utf8ToLocal("编号最大的") + std::to_string(gone.asked) +
                            Utf8ToLocal("个作品都已删除或设为私密")) +
            Utf8ToLocal("，找不到作者，存档没有改动。");
  }
  text += NotNamedLine(report.gone.size(), "个作者的作品都已删除或设为私密。");
  for (size_t i = 0; i < report.unreachable.size() && i < kNamedPerKind; ++i) {
    text += "\n" + AuthorName(report.unreachable[i].nickname) + Utf8ToLocal("没有更新：") +
            report.unreachable[i].reason + Utf8ToLocal("。");
  }
  text += NotNamedLine(report.unreachable.size(), "个作者没有更新。");
  for (size_t i = 0; i < report.repeated.size() && i < kNamedPerKind; ++i) {
    text += "\n" + AuthorName(report.repeated[i]) +
            Utf8ToLocal("与本次已更新的作者是同一作者，已跳过。");
  }
  text += NotNamedLine(report.repeated.size(), "个作者与本次已更新的作者相同，已跳过。");
  // Left-out sections are only counted and never named.
  if (report.leftOut > 0) {
    text += "\n" + std::to_string(report.leftOut) + Utf8ToLocal("个作者设为不更新，已跳过。");
  }
  return text;
}

// authors counts only those that listed at least one work, so an author with only failed downloads
// adds to failed but not to the author count.
Text LastUpdateStatus(const UpdateReport& report, const std::tm& ended) {
  int listed = 0;
  int failed = 0;
  int authors = 0;  // those that brought works
  for (const UpdatedAuthor& author : report.updated) {
    listed += author.listed;
    failed += author.failed;
    if (author.listed > 0) ++authors;
  }
  char when[32];
  // tm_mon is 0-based, hence the +1: a tm of month 11, day 14, 10:31 formats as " 12-14 10:31",
  // with the leading space inside the buffer.
  std::snprintf(when, sizeof when, " %02d-%02d %02d:%02d", ended.tm_mon + 1, ended.tm_mday,
                ended.tm_hour, ended.tm_min);
  Text text = Utf8ToLocal("上次更新") + when + Utf8ToLocal("：");
  // With nothing listed the status only says no new works, though failures and missed authors may
  // still follow.
  if (listed == 0) {
    text += Utf8ToLocal("没有新作品");
  } else {
    text += Utf8ToLocal("采集了") + std::to_string(authors) + Utf8ToLocal("位作者的") +
            std::to_string(listed) + Utf8ToLocal("个作品");
  }
  if (failed > 0) text += Utf8ToLocal("，下载失败") + std::to_string(failed) + Utf8ToLocal("个");
  // Only gone and unreachable authors count as not updated; repeated and left-out sections are not
  // in this number.
  const size_t missed = report.gone.size() + report.unreachable.size();
  if (missed > 0) text += Utf8ToLocal("，") + std::to_string(missed) + Utf8ToLocal("位作者没有更新");
  return text;
}

Text NoAuthorsToUpdateMessage() {
  return Utf8ToLocal("数据库里还没有可以更新的作者：先粘贴作者的作品链接，点击采集。");
}

Text NoRecordsReason() { return Utf8ToLocal("数据库里没有该作者的作品记录"); }

Text NoListSourceReason() { return Utf8ToLocal("“来源”不是可以采集的列表地址"); }
