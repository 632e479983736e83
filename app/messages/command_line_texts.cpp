/*
 * Builds the GBK texts the command-line mode prints: version and usage, argument errors, database
 * and lock problems, and per-author progress lines. Literals are UTF-8 and pass through
 * Utf8ToLocal, so the help pointer kSeeHelp is appended before that conversion. Paths, nicknames
 * and reasons are already Text and are joined unconverted. Command-line options and arguments are
 * treated as UTF-8 and converted.
 */
#include "app/messages/command_line_texts.h"

#include <string>

#include "fields/local_utf8.h"

namespace {

// UTF-8 like the other literals; callers always join it before conversion, never onto converted
// Text.
const std::string kSeeHelp = "（用法：trawlix --help）";

Text Named(const Text& nickname) { return Utf8ToLocal("「") + nickname + Utf8ToLocal("」"); }

}  // namespace

// ASCII only, so it is the same in UTF-8 and GBK and needs no conversion.
Text VersionText() { return "Trawlix 1.0"; }

Text UsageText() {
  // One conversion covers the whole usage text; a character GBK lacks would come out as "?".
  return Utf8ToLocal(
      "用法：\n"
      "  trawlix                      打开窗口\n"
      "  trawlix --update-all         更新全部作者和列表，同窗口中的“更新全部作者”\n"
      "  trawlix --collect 文本...     采集文本中的每个作品链接和列表链接（合集、喜欢、收藏），\n"
      "                               同在窗口中粘贴后点击“采集”\n"
      "  trawlix --help | --version\n"
      "\n"
      "选项：\n"
      "  --database 路径   使用这个数据库文件，而不是程序旁边的“数据库文件.ini”\n"
      "  --                之后的参数都是 --collect 的文本\n"
      "\n"
      "命令行运行不显示窗口，也不需要图形界面；进度和结果以 UTF-8 输出到标准错误。\n"
      "需要您操作的网页（验证码、登录）会让该作者的列表提前结束，请在窗口中处理。\n"
      "\n"
      "退出状态：\n"
      "  0   全部采集完毕\n"
      "  1   有作品没有下载完整，或有作者没能采集或列表没有列完\n"
      "  2   用法错误，或没有找到作品链接、没有可更新的作者、数据库无法使用\n"
      "  75  另一个 Trawlix（窗口或命令行）正在使用这个数据库，本次没有写入任何内容");
}

Text UnknownOptionLine(std::string_view option) {
  return Utf8ToLocal("不认识的选项 ") + Utf8ToLocal(option) + Utf8ToLocal(kSeeHelp);
}

Text MissingArgumentLine(std::string_view option) {
  // Only --database asks for a path; any other option that lacks its value is described as missing
  // the text to collect.
  const std::string what = option == "--database" ? "数据库文件的路径" : "要采集的文本";
  return Utf8ToLocal("选项 ") + Utf8ToLocal(option) + Utf8ToLocal(" 后面缺少" + what + kSeeHelp);
}

Text StrayArgumentLine(std::string_view argument) {
  return Utf8ToLocal("多余的参数 ") + Utf8ToLocal(argument) +
         Utf8ToLocal("：要采集的文本放在 --collect 之后" + kSeeHelp);
}

Text TwoActionsLine() {
  return Utf8ToLocal("--update-all 和 --collect 一次只能用一个" + kSeeHelp);
}

Text RepeatedOptionLine(std::string_view option) {
  return Utf8ToLocal("选项 ") + Utf8ToLocal(option) + Utf8ToLocal(" 只能给一次" + kSeeHelp);
}

Text DatabaseIsFolderLine(const Text& path) {
  return Utf8ToLocal("数据库 ") + path + Utf8ToLocal(" 是一个文件夹，不是数据库文件。");
}

Text DatabaseNotAFileLine(const Text& path) {
  return Utf8ToLocal("数据库 ") + path + Utf8ToLocal(" 不是普通文件。");
}

Text DatabaseUnreadableLine(const Text& path, const Text& why) {
  // An empty why leaves out the colon and reason, so the line ends straight after the path.
  return Utf8ToLocal("无法读取数据库 ") + path + (why.empty() ? Text() : Utf8ToLocal("：") + why) +
         Utf8ToLocal("。");
}

Text DatabaseFolderMissingLine(const Text& path) {
  return Utf8ToLocal("数据库 ") + path + Utf8ToLocal(" 所在的文件夹不存在。");
}

Text PathNotLocalLine() {
  return Utf8ToLocal("数据库的路径含有本程序无法保存的字符（只能使用 GBK 中有的字符）。");
}

Text LockUnusableLine(const Text& lockPath, const Text& why) {
  // Same shape as the unreadable-database line: the reason and its colon appear only when why is
  // non-empty.
  return Utf8ToLocal("无法在数据库旁边建立锁文件 ") + lockPath +
         (why.empty() ? Text() : Utf8ToLocal("：") + why) + Utf8ToLocal("。");
}

Text NoSaveFolderLine(const Text& path) {
  return Utf8ToLocal("数据库 ") + path +
         Utf8ToLocal(" 还没有视频保存位置：请先打开 Trawlix 的窗口，点击“更改视频保存位置”选择一个。");
}

Text DatabaseHeldLine(const Text& path) {
  return Utf8ToLocal("另一个 Trawlix（窗口或命令行）正在使用数据库 ") + path +
         Utf8ToLocal("，本次运行没有写入任何内容。");
}

// The window's wording of the held-database case, asking the user to wait before opening the
// window; DatabaseHeldLine is the command-line one.
Text DatabaseHeldMessage(const Text& path) {
  return Utf8ToLocal("另一个 Trawlix 正在使用数据库 ") + path +
         Utf8ToLocal("（多半是命令行或定时任务的一次运行）。请等它结束后再打开窗口。");
}

Text AuthorStartsLine(const Text& nickname) {
  return Utf8ToLocal("开始采集") + Named(nickname);
}

Text WorkLine(const Text& number, const Text& title) {
  // Indented two spaces beneath its author's start line; number and title are used as given.
  return "  " + number + Utf8ToLocal("、") + title;
}

Text WorkIncompleteLine(const Text& number, const Text& why) {
  return Utf8ToLocal("  编号") + number + Utf8ToLocal("没有下载完整：") + why;
}

// bytes comes already formatted and is appended unchanged after the counts.
Text ProgressLine(const Text& nickname, int listed, int done, const Text& bytes) {
  return Named(nickname) + Utf8ToLocal("已列出") + std::to_string(listed) +
         Utf8ToLocal("个作品，完成") + std::to_string(done) + Utf8ToLocal("个，已下载 ") + bytes;
}
