#pragma once
// The fixed texts of the collection workflow, in GBK as the tool holds every text.

#include "common/text_types.h"

Text UnrecognisedLinkMessage();  // "请输入正确的作品链接"
Text MessageTitle();             // "信息："
Text NoSaveFolderNotice();       // why "采集" starts nothing without a save folder
Text VerifyStartNotice();        // "当前作者数据已采集完毕，正在进行作品下载"
Text EmptyFileNotice(const Text& number);
Text MissingFileNotice(const Text& number);
Text SummaryNotice(int listedCount, int failedCount);
Text DownloadedMark();           // "真"
Text FailedMark();               // "假"
