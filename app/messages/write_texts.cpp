/*
 * Composes the messages shown when a write fails. Each notice names the file or folder in
 * quotation marks, gives the reason that WriteErrorText returns for the WriteError, and ends with
 * what follows for the user. Failed assembles that shape, and the public functions supply its
 * opening clause and its closing words.
 */
#include "app/messages/write_texts.h"

#include "fields/local_utf8.h"

namespace {

// what + "“path”（why）" + then: which file or folder failed, and why, in one sentence.
Text Failed(const Text& what, const Text& path, WriteError error, const char* then) {
  // Only then is converted here. what, path and the reason are already local texts, so they are
  // joined as they are.
  return what + Utf8ToLocal("“") + path + Utf8ToLocal("”（") + WriteErrorText(error) +
         Utf8ToLocal("）") + Utf8ToLocal(then);
}

}  // namespace

// None and Other both fall through to the shared 其他原因 text, so even None yields a reason rather
// than an empty string.
Text WriteErrorText(WriteError error) {
  switch (error) {
    case WriteError::None:
      break;
    case WriteError::NoSpace:
      return Utf8ToLocal("磁盘空间不足");
    case WriteError::NoPermission:
      return Utf8ToLocal("没有写入权限");
    case WriteError::Taken:
      return Utf8ToLocal("已被占用");
    case WriteError::Other:
      break;
  }
  return Utf8ToLocal("其他原因");
}

Text RecordNotWrittenNotice(const Text& databasePath, const Text& number, WriteError error) {
  return Failed(Utf8ToLocal("编号") + number + Utf8ToLocal("的作品记录无法写入数据库文件"),
                databasePath, error,
                "，这个作品没有下载，作品列表停在这里。解决后再采集一次，会从这里接着采集。");
}

Text RecordNotWrittenTooltip(const Text& databasePath, WriteError error) {
  return Failed(Utf8ToLocal("记录无法写入数据库文件"), databasePath, error, "，没有下载");
}

Text DiskFullNotice(const Text& folder) {
  return Utf8ToLocal("磁盘空间不足：“") + folder +
         Utf8ToLocal("”所在的磁盘已满，下载已停止。没有下载完的作品留待下次采集，"
                     "腾出空间后再采集一次即可补全。");
}

Text WorksTablesNotWrittenNotice(const Text& folder, WriteError error) {
  return Failed(Utf8ToLocal("作品信息表无法写入"), folder, error, "，表格保持原样。");
}

Text SaveFolderNotKeptNotice(const Text& databasePath, WriteError error) {
  return Failed(Utf8ToLocal("视频保存位置无法写入数据库文件"), databasePath, error,
                "，本次仍使用这个位置，下次启动需要重新选择。");
}

Text AuthorFolderNotMadeNotice(const Text& folder, WriteError error) {
  return Failed(Utf8ToLocal("无法创建作者文件夹"), folder, error, "，这个作者的作品无法保存。");
}

Text SettingsNotSavedText(const Text& databasePath, WriteError error) {
  return Failed(Utf8ToLocal("设置没有保存：无法写入数据库文件"), databasePath, error,
                "，各项设置保持原样。");
}
