/*
 * Builds the fixed user-facing texts of the collection workflow: each function converts UTF-8
 * literals to the local encoding with Utf8ToLocal, and splices in any number or count it is given.
 */
#include "app/messages/workflow_texts.h"

#include <string>

#include "fields/local_utf8.h"

Text UnrecognisedLinkMessage() { return Utf8ToLocal("请输入正确的作品链接"); }

Text MessageTitle() { return Utf8ToLocal("信息："); }

Text NoSaveFolderNotice() {
  return Utf8ToLocal("未选择视频保存位置，采集未开始。请先点击“更改视频保存位置”。");
}

Text VerifyStartNotice() { return Utf8ToLocal("当前作者数据已采集完毕，正在进行作品下载"); }

Text EmptyFileNotice(const Text& number) {
  return Utf8ToLocal("编号") + number +
         Utf8ToLocal("下载失败，正在尝试从新下载，该弹窗仅用于进度提醒，无视即可。");
}

Text MissingFileNotice(const Text& number) {
  return Utf8ToLocal("编号") + number + Utf8ToLocal("正在下载，该弹窗仅用于进度提醒，无视即可。");
}

// The success count is listedCount minus failedCount, so 10 listed with 3 failed gives 7
// successful and 3 failed.
Text SummaryNotice(int listedCount, int failedCount) {
  return Utf8ToLocal("当前作者已采集完毕，累计采集作品") + std::to_string(listedCount) +
         Utf8ToLocal("，其中成功下载") + std::to_string(listedCount - failedCount) +
         Utf8ToLocal("个，下载失败") + std::to_string(failedCount) + Utf8ToLocal("个。");
}

Text DownloadedMark() { return Utf8ToLocal("真"); }

Text FailedMark() { return Utf8ToLocal("假"); }
