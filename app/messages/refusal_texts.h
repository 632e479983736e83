#pragma once
// What the tool tells the user when the service refuses, cannot be reached or has no such
// work, and why a video is "假": plain Chinese, in GBK as the tool holds every text. Where a
// logged-in cookie could help, the text says so; where one is set, that it may have expired.

#include <cstddef>
#include <vector>

#include "app/platform/resource_download.h"
#include "app/saving/row_download.h"
#include "app/works/refusal.h"
#include "common/text_types.h"

// A few words on why an answer counts as refused, e.g. "返回内容为空"; status is the HTTP
// status, named for an ErrorStatus.
Text RefusalReasonText(ServiceRefusal refusal, int status);

// What the user may try: with no cookie set, to set one; with one set, to copy it afresh.
Text CookieAdvice(bool cookieSet);

Text ServiceUnreachableNotice();
Text CertificateUntrustedNotice();
// The cookie in the configuration file cannot be sent (control character, over 16 KB).
Text CookieRefusedNotice();
Text LookupRefusedNotice(ServiceRefusal refusal, int status, bool cookieSet);
Text WorkNotFoundNotice();
Text WorkPrivateNotice();
// The listing stopped at a page the service would not give, after listedWorks works.
Text ListingRefusedNotice(int listedWorks, ServiceRefusal refusal, int status, bool cookieSet);
// The listing stopped because the service could not be reached any more.
Text ListingUnreachableNotice(int listedWorks);
// incompleteWorks works lack a file after the verify pass (every address failed, the disk
// was full, ...); their rows tell why.
Text WorksIncompleteNotice(int incompleteWorks);

// The summary notice as it always reads, with the reason after it (nothing after it for an
// empty reason).
Text SummaryNoticeWithReason(int listedCount, int failedCount, const Text& reason);

// Why one address gave no video, e.g. "HTTP 403", "停滞超时".
Text DownloadFailureText(DownloadFailure failure, long status);
// Why a download of a part of kind failed: one line per address, "地址1：HTTP 403", after a
// line for a failure of the file itself, joined by LF ("没有可用的视频地址", for a picture
// "没有可用的图片地址", when there was no address to ask); the empty text for a download
// that worked.
Text DownloadFailureTooltip(const DownloadOutcome& outcome, PartKind kind = PartKind::Video);
// The tooltip of a "假" row, from the parts of its work not on disk (places in its plan):
// for a work that owes its video alone, DownloadFailureTooltip of its last attempt; for an
// image post or a work with its cover or music, each such part named ("图片3",
// "图片3（实况）", "封面", "音乐", "视频") with its lines below it, and a line for a post that
// listed more pictures than are read. A part without a
// failed attempt is one whose name something the tool cannot write holds.
Text WorkFailureTooltip(const RowDownload& row, const std::vector<std::size_t>& missing);
