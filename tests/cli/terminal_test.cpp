// The terminal's side of a run: texts as UTF-8 lines a terminal shows as they are, and the
// desktop that writes them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cli/terminal_desktop.h"
#include "app/cli/terminal_text.h"
#include "app/messages/workflow_texts.h"
#include "fields/local_utf8.h"

namespace {

Text G(std::string_view utf8) { return Utf8ToLocal(utf8); }

TEST(TerminalTextTest, GbkBecomesCleanUtf8Lines) {
  EXPECT_EQ(TerminalLines(G("批量采集已完毕\r\n「山里的阿明」采集作品9个。\n")),
            (std::vector<std::string>{"批量采集已完毕", "「山里的阿明」采集作品9个。", ""}));
  // What a title from the service may carry to take a terminal over: escapes, a bell, a
  // backspace, a tab; a C1 control or a mark that turns the text around is no GBK
  // character and never gets this far.
  const Text hostile = "a\x1B]0;owned\x07" "b\x08\x7F" + G("\xC2\x9B") + G("c\u202Ed") + "\tf";
  EXPECT_EQ(TerminalLine(hostile), "a ]0;owned b  ?c?d f");
  EXPECT_EQ(TerminalLine(G("一行\n两行")), "一行 两行");
  // A byte that is no GBK never reaches the terminal as a broken sequence.
  EXPECT_EQ(TerminalLine(std::string("\x81\x20ok")), "? ok");
}

TEST(TerminalTextTest, LinesAreCutToTheTerminalsColumns) {
  EXPECT_EQ(DisplayWidth("ab"), 2);
  EXPECT_EQ(DisplayWidth("「山」"), 6);
  EXPECT_EQ(FitToColumns("「山里的阿明」已列出", 9), "「山里的");
  EXPECT_EQ(FitToColumns("「山里的阿明」已列出", 10), "「山里的阿");
  EXPECT_EQ(FitToColumns("abc", 10), "abc");
  EXPECT_EQ(FitToColumns("abc", 0), "");
}

TEST(TerminalTextTest, BytesReadAsAPersonCountsThem) {
  EXPECT_EQ(ByteCountText(0), "0 B");
  EXPECT_EQ(ByteCountText(812), "812 B");
  EXPECT_EQ(ByteCountText(36147), "35.3 KB");
  EXPECT_EQ(ByteCountText(36910080), "35.2 MB");
  EXPECT_EQ(ByteCountText(1610612736), "1.5 GB");
}

// What the collection asks of a window, as a run without one writes it.
class TerminalDesktopTest : public ::testing::Test {
 protected:
  TerminalSink Sink(bool terminal) {
    return {[this](const std::string& bytes) { written += bytes; }, terminal, [this] { return columns; }};
  }
  // A work listed as the collection lists it.
  int List(TerminalDesktop& desktop, const std::string& number, const std::string& title) {
    const int row = desktop.AppendRow();
    desktop.SetCell(row, 0, number);
    desktop.SetCell(row, 1, G(title));
    desktop.SetCell(row, 2, "7300000000000000001");
    desktop.SetCell(row, 4, "https://cdn/v");
    return row;
  }
  std::string written;
  int columns = 80;
};

TEST_F(TerminalDesktopTest, AuthorsWorksNoticesAndMessagesBecomeLinesInTheirOrder) {
  TerminalDesktop desktop(Sink(false));
  int settled = 0;
  desktop.SetBeforeAuthorStarts([&] { ++settled; });
  desktop.CollectionStarts(G("山里的阿明"));
  EXPECT_EQ(settled, 1) << "the notices asked before an author's start come first";
  const int first = List(desktop, "1", "第一个作品 #日常");
  const int second = List(desktop, "2", "第二个\x1B[2J作品");
  desktop.SetCell(first, 3, DownloadedMark());
  desktop.SetCell(second, 3, FailedMark());
  desktop.SetRowTooltip(second, G("视频：HTTP 403\n封面：停滞超时"));
  desktop.PopUpNotice(G("当前作者已采集完毕，累计采集作品2，其中成功下载1个，下载失败1个。"), 0, 0, false);
  desktop.ShowMessage(G("请输入正确的作品链接"), G("信息："));
  EXPECT_EQ(written,
            "开始采集「山里的阿明」\n"
            "  1、第一个作品 #日常\n"
            "  2、第二个 [2J作品\n"
            "  编号2没有下载完整：视频：HTTP 403 封面：停滞超时\n"
            "当前作者已采集完毕，累计采集作品2，其中成功下载1个，下载失败1个。\n"
            "请输入正确的作品链接\n");
  // What the collection reads back of the list is there as a window keeps it.
  EXPECT_EQ(desktop.RowCount(), 2);
  EXPECT_EQ(desktop.CellText(first, 3), DownloadedMark());
  EXPECT_EQ(desktop.CellText(second, 2), "7300000000000000001");
  EXPECT_EQ(desktop.CellText(5, 0), "");
  EXPECT_EQ(desktop.RowTooltip(second), G("视频：HTTP 403\n封面：停滞超时"));
  desktop.SetRowFile(first, "/v/1.mp4");
  EXPECT_EQ(desktop.RowFile(first), "/v/1.mp4");
  // No dialog answers here.
  EXPECT_EQ(desktop.AskSaveFileName(), Text(kSaveFolderPreset));
}

TEST_F(TerminalDesktopTest, OnATerminalOneProgressLineFollowsTheAuthorUnderTheLines) {
  TerminalDesktop desktop(Sink(true));
  DownloadProgressSink& progress = *desktop.RowProgress();
  desktop.CollectionStarts(G("阿明"));
  EXPECT_EQ(written, "开始采集「阿明」\n\r\x1B[K「阿明」已列出0个作品，完成0个，已下载 0 B");
  written.clear();
  const int row = List(desktop, "1", "作品");
  EXPECT_EQ(written, "\r\x1B[K  1、作品\n\r\x1B[K「阿明」已列出1个作品，完成0个，已下载 0 B");
  written.clear();
  progress.Begin(row);
  progress.Update(row, 2 * 1024 * 1024, 4 * 1024 * 1024);
  progress.End(row);
  desktop.SetCell(row, 3, DownloadedMark());
  EXPECT_EQ(written.substr(written.rfind('\r')), "\r\x1B[K「阿明」已列出1个作品，完成1个，已下载 2.0 MB");
  // Cut to the terminal's width, less the column that would wrap.
  columns = 41;
  desktop.PopUpNotice("note", 0, 0, false);
  EXPECT_EQ(written.substr(written.rfind('\r')), "\r\x1B[K「阿明」已列出1个作品，完成1个，已下载 2");
  written.clear();
  desktop.EndProgressLine();
  EXPECT_EQ(written, "\r\x1B[K");
  written.clear();
  desktop.PopUpNotice("done", 0, 0, false);
  EXPECT_EQ(written, "done\n") << "no progress line after its end";
}

}  // namespace
