// What the user reads when the service refuses: the summary keeps its words with the reason
// after them, the cookie advice fits whether one is set, and every text survives GBK.

#include "app/messages/refusal_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fields/local_utf8.h"

namespace {

// Converts a GBK text to UTF-8 so expectations can be written as plain literals.
std::string U(const Text& gbk) { return LocalToUtf8(gbk); }

TEST(RefusalTextsTest, NoticesNameTheCaseAndWhatHelps) {
  // With 12 works and 2 failed, the summary reports 12 - 2 = 10 downloaded, and the reason text
  // follows right after its closing full stop.
  EXPECT_EQ(U(SummaryNoticeWithReason(12, 2, WorksIncompleteNotice(2))),
            "当前作者已采集完毕，累计采集作品12，其中成功下载10个，下载失败2个。"
            "有2个作品没有下载完整，鼠标停在该行的“假”上可以看到原因。");
  EXPECT_EQ(U(SummaryNoticeWithReason(3, 0, "")), "当前作者已采集完毕，累计采集作品3，其中成功下载3个，下载失败0个。");

  const std::string listing = U(ListingRefusedNotice(15, ServiceRefusal::NothingInside, 200, false));
  // rfind with position 0 checks that the notice begins with this sentence, which carries the 15
  // works listed.
  EXPECT_EQ(listing.rfind("抖音服务拒绝了后面的作品列表（只返回了状态，没有内容），本次列出了15个作品", 0), 0u)
      << listing;
  EXPECT_NE(listing.find("Cookie="), std::string::npos) << "how to set the cookie";
  // With 0 works listed the wording turns to the author's whole list and says none were listed.
  EXPECT_EQ(U(ListingRefusedNotice(0, ServiceRefusal::StatusCode, 200, false))
                .rfind("抖音服务拒绝了作者的作品列表（返回了错误状态），本次没有列出作品。", 0),
            0u)
      << "no page at all: no \"later\" works";
  // A collection from the same link would stop at the works it has: the notice says how
  // to go on from the last one.
  EXPECT_NE(listing.find("最后一行上点右键“复制作品地址”"), std::string::npos);
  // The hint to copy a work's address comes only when something was listed: with 4, not with 0.
  EXPECT_NE(U(ListingUnreachableNotice(4)).find("复制作品地址"), std::string::npos);
  EXPECT_EQ(U(ListingUnreachableNotice(0)).find("复制作品地址"), std::string::npos);
  const std::string again = U(ListingRefusedNotice(15, ServiceRefusal::NothingInside, 200, true));
  EXPECT_NE(again.find("可能已失效"), std::string::npos) << "a cookie is set: it may have expired";
  // An error status is shown with its number; the security gate is named for that refusal.
  EXPECT_NE(U(LookupRefusedNotice(ServiceRefusal::ErrorStatus, 503, false)).find("HTTP 503"),
            std::string::npos);
  EXPECT_NE(U(LookupRefusedNotice(ServiceRefusal::SecurityGate, 403, true)).find("安全网关"),
            std::string::npos);
}

TEST(RefusalTextsTest, EveryTextIsSaidAndFitsTheLocalCodePage) {
  std::vector<Text> texts = {ServiceUnreachableNotice(),  CertificateUntrustedNotice(),
                             CookieRefusedNotice(),       WorkNotFoundNotice(),
                             WorkPrivateNotice(),         ListingUnreachableNotice(4),
                             ListingUnreachableNotice(0), CookieAdvice(false),
                             CookieAdvice(true)};
  // Walks ServiceRefusal from ConnectionClosed to NothingInside by integer, so the values between
  // them must be contiguous; each gets both its reason text and its lookup notice.
  for (int r = static_cast<int>(ServiceRefusal::ConnectionClosed);
       r <= static_cast<int>(ServiceRefusal::NothingInside); ++r) {
    texts.push_back(RefusalReasonText(static_cast<ServiceRefusal>(r), 500));
    texts.push_back(LookupRefusedNotice(static_cast<ServiceRefusal>(r), 500, false));
  }
  for (int f = static_cast<int>(DownloadFailure::None); f <= static_cast<int>(DownloadFailure::NotAPicture); ++f) {
    texts.push_back(DownloadFailureText(static_cast<DownloadFailure>(f), 404));
  }
  for (const Text& text : texts) {
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find('?'), Text::npos) << U(text) << ": a character GBK lacks";
  }
  EXPECT_EQ(RefusalReasonText(ServiceRefusal::None, 200), "");
}

TEST(RefusalTextsTest, TooltipNamesEachAddress) {
  DownloadOutcome outcome;
  outcome.attempts = {{DownloadFailure::HttpStatus, 403}, {DownloadFailure::Stalled, 200},
                      {DownloadFailure::NotTried, 0}};
  // Attempts are numbered from 1 in their order; only HttpStatus shows its code, and NotTried
  // reads as not tried.
  EXPECT_EQ(U(DownloadFailureTooltip(outcome)), "地址1：HTTP 403\n地址2：停滞超时\n地址3：未尝试");
  outcome.file = DownloadFailure::UnsafeName;
  // A file failure comes first, on its own line, before the address lines.
  EXPECT_EQ(U(DownloadFailureTooltip(outcome)).rfind("文件：文件名不可用\n地址1：", 0), 0u);
  // No attempts and no file failure mean no usable address; the default kind says video, while
  // PartKind::Picture says picture.
  EXPECT_EQ(U(DownloadFailureTooltip(DownloadOutcome())), "没有可用的视频地址");
  outcome.ok = true;
  EXPECT_EQ(DownloadFailureTooltip(outcome), "");
  EXPECT_EQ(U(DownloadFailureTooltip(DownloadOutcome(), PartKind::Picture)), "没有可用的图片地址");
}

TEST(RefusalTextsTest, PostsTooltipNamesEachMissingPart) {
  ImagePost post;
  post.pictures = {{{"https://p/1"}, false, {}}, {{"https://p/2"}, true, {"https://v/2"}}};
  RowDownload row;
  row.plan = PlanWork("/save/a", "3", "t", "1", {"https://v/1"}, post);  // 1, 2, 2 live, video
  DownloadOutcome forbidden;
  forbidden.attempts = {{DownloadFailure::HttpStatus, 403}, {DownloadFailure::NotAPicture, 200}};
  DownloadOutcome stillMissing;
  stillMissing.file = DownloadFailure::NotTried;
  DownloadOutcome cut;
  cut.attempts = {{DownloadFailure::CutShort, 200}};
  // Outcomes follow the planned parts in order: picture 1, picture 2, the live video of picture 2,
  // then the work's video; nullopt gives picture 2 no recorded outcome.
  row.lastOutcomes = {forbidden, std::nullopt, stillMissing, cut};

  // Parts 0, 2 and 3 failed: each gets a heading, the live part is titled under its picture, and
  // its details are indented two spaces.
  EXPECT_EQ(U(WorkFailureTooltip(row, {0, 2, 3})),
            "图片1：\n  地址1：HTTP 403\n  地址2：返回的不是图片\n"
            "图片2（实况）：\n  图片没有保存，未下载\n"
            "视频：\n  地址1：传输中断");
  // No failed attempt: something the tool cannot write holds the name.
  EXPECT_EQ(U(WorkFailureTooltip(row, {1})), "图片2：\n  文件：无法写入文件");
  row.plan.cutShort = true;
  // cutShort replaces the part list with the note that pictures past 100 were not read, even with
  // no failed parts passed.
  EXPECT_EQ(U(WorkFailureTooltip(row, {})), "图片超过100张，后面的没有读取");

  // A work that owes its video alone reads as it always has.
  RowDownload video;
  video.plan = PlanWork("/save/a", "4", "t", "1", {"https://v/1"});
  video.lastOutcomes = {cut};
  // A plan without an ImagePost has its video as part 0, and its tooltip is the bare address list
  // with no heading.
  EXPECT_EQ(U(WorkFailureTooltip(video, {0})), "地址1：传输中断");
  EXPECT_EQ(WorkFailureTooltip(video, {}), "");
}

}  // namespace
