/*
 * Holds the texts for a refused or unreachable service, a missing or private work, and failed
 * downloads. RefusalReasonText and CookieAdvice are the pieces that the lookup and listing
 * notices, and the link and list texts, wrap in context. DownloadFailureText names the failure of
 * one attempt, and DownloadFailureTooltip stacks those for one outcome. WorkFailureTooltip builds
 * a "假" row's tooltip from the missing places in its plan and its last outcomes, through PartName
 * and PartFailureText.
 */
#include "app/messages/refusal_texts.h"

#include <string>

#include "app/messages/workflow_texts.h"
#include "fields/local_utf8.h"

Text RefusalReasonText(ServiceRefusal refusal, int status) {
  switch (refusal) {
    case ServiceRefusal::None:
      // None has no reason, so a caller's brackets enclose nothing.
      return "";
    case ServiceRefusal::ConnectionClosed:
      return Utf8ToLocal("连接被直接关闭，没有回应");
    case ServiceRefusal::SecurityGate:
      return Utf8ToLocal("被安全网关拦截，HTTP 403");
    case ServiceRefusal::ErrorStatus:
      // Only ErrorStatus shows the status; every other kind ignores it.
      return Utf8ToLocal("返回错误 HTTP ") + std::to_string(status);
    case ServiceRefusal::EmptyBody:
      return Utf8ToLocal("返回内容为空");
    case ServiceRefusal::NotJson:
      return Utf8ToLocal("返回的不是数据");
    case ServiceRefusal::StatusCode:
      return Utf8ToLocal("返回了错误状态");
    case ServiceRefusal::NothingInside:
      return Utf8ToLocal("只返回了状态，没有内容");
  }
  // This is reached only for a value outside the enumerators.
  return "";
}

Text CookieAdvice(bool cookieSet) {
  if (cookieSet) {
    return Utf8ToLocal("配置文件中的 Cookie 可能已失效，请从已登录抖音的浏览器重新复制。");
  }
  return Utf8ToLocal(
      "可以在配置文件（“查看预配置文件”）的[全局存放]中加一行 Cookie=，"
      "填入已登录抖音的浏览器的 Cookie，再采集一次。");
}

Text ServiceUnreachableNotice() {
  return Utf8ToLocal("连接不上抖音服务：网络不通、域名无法解析或连接超时。请检查网络后再试。");
}

Text CertificateUntrustedNotice() {
  return Utf8ToLocal(
      "抖音服务器的证书验证失败，为保护 Cookie 中的登录信息，没有发出请求。"
      "请检查网络环境（代理、网关）后再试。");
}

Text CookieRefusedNotice() {
  return Utf8ToLocal(
      "配置文件[全局存放]中的 Cookie 含有换行或控制字符，或超过 16 KB，已忽略，"
      "本次不带 Cookie 采集。");
}

Text LookupRefusedNotice(ServiceRefusal refusal, int status, bool cookieSet) {
  return Utf8ToLocal("抖音服务拒绝了作品查询（") + RefusalReasonText(refusal, status) +
         Utf8ToLocal("）。") + CookieAdvice(cookieSet);
}

Text WorkNotFoundNotice() {
  return Utf8ToLocal("这个作品不存在或已不可见，无法据此找到作者。请换该作者的另一个作品链接。");
}

Text WorkPrivateNotice() {
  return Utf8ToLocal(
      "这个作品是私密作品，只有作者本人可见，无法据此找到作者。请换该作者的另一个作品链接。");
}

namespace {

// How a later collection takes up a listing that stopped after some works: one from the
// same link stops at the first page of works it already has, one from the last work listed
// asks for the page that was refused.
Text ResumeHint() {
  return Utf8ToLocal(
      "要接着列出后面的作品，请在列表最后一行上点右键“复制作品地址”，粘贴到链接框后再点“采集”。");
}

}  // namespace

Text ListingRefusedNotice(int listedWorks, ServiceRefusal refusal, int status, bool cookieSet) {
  // With no works listed there is nothing to take up, so ResumeHint is left out. After some works,
  // the count, the cookie advice and then the hint follow.
  if (listedWorks == 0) {
    return Utf8ToLocal("抖音服务拒绝了作者的作品列表（") + RefusalReasonText(refusal, status) +
           Utf8ToLocal("），本次没有列出作品。") + CookieAdvice(cookieSet);
  }
  return Utf8ToLocal("抖音服务拒绝了后面的作品列表（") + RefusalReasonText(refusal, status) +
         Utf8ToLocal("），本次列出了") + std::to_string(listedWorks) +
         Utf8ToLocal("个作品，作者可能还有更多。") + CookieAdvice(cookieSet) + ResumeHint();
}

Text ListingUnreachableNotice(int listedWorks) {
  // This splits on the count the same way, and it gives no cookie advice in either case.
  if (listedWorks == 0) {
    return Utf8ToLocal("作品列表连接不上抖音服务，本次没有列出作品。请检查网络后再采集一次。");
  }
  return Utf8ToLocal("作品列表中途连接不上抖音服务，本次列出了") + std::to_string(listedWorks) +
         Utf8ToLocal("个作品。请检查网络。") + ResumeHint();
}

Text WorksIncompleteNotice(int incompleteWorks) {
  return Utf8ToLocal("有") + std::to_string(incompleteWorks) +
         Utf8ToLocal("个作品没有下载完整，鼠标停在该行的“假”上可以看到原因。");
}

Text SummaryNoticeWithReason(int listedCount, int failedCount, const Text& reason) {
  return SummaryNotice(listedCount, failedCount) + reason;
}

Text DownloadFailureText(DownloadFailure failure, long status) {
  switch (failure) {
    case DownloadFailure::None:
      return Utf8ToLocal("成功");
    case DownloadFailure::NotTried:
      return Utf8ToLocal("未尝试");
    case DownloadFailure::HttpStatus:
      // The text is plain ASCII and needs no conversion; status 403 gives "HTTP 403".
      return "HTTP " + std::to_string(status);
    case DownloadFailure::Refused:
      return Utf8ToLocal("被拒绝，没有内容");
    case DownloadFailure::Unreachable:
      return Utf8ToLocal("连接不上");
    case DownloadFailure::Stalled:
      return Utf8ToLocal("停滞超时");
    case DownloadFailure::CutShort:
      return Utf8ToLocal("传输中断");
    case DownloadFailure::DiskFull:
      return Utf8ToLocal("磁盘已满");
    case DownloadFailure::WriteFailed:
      return Utf8ToLocal("无法写入文件");
    case DownloadFailure::UnsafeName:
      return Utf8ToLocal("文件名不可用");
    case DownloadFailure::Busy:
      return Utf8ToLocal("文件正被另一个下载写入");
    case DownloadFailure::NotAPicture:
      return Utf8ToLocal("返回的不是图片");
  }
  return "";
}

Text DownloadFailureTooltip(const DownloadOutcome& outcome, PartKind kind) {
  // A successful outcome gets no tooltip, whatever attempts it records.
  if (outcome.ok) return "";
  Text tooltip;
  if (outcome.file != DownloadFailure::None) {
    // The file's own failure, when there is one, takes the first line, ahead of the addresses.
    tooltip += Utf8ToLocal("文件：") + DownloadFailureText(outcome.file, 0);
  }
  // Addresses are numbered from 1 in attempt order, so two failed attempts give "地址1：HTTP 403" and
  // then "地址2：停滞超时", joined by LF.
  for (size_t i = 0; i < outcome.attempts.size(); ++i) {
    if (!tooltip.empty()) tooltip += "\n";
    tooltip += Utf8ToLocal("地址") + std::to_string(i + 1) + Utf8ToLocal("：") +
               DownloadFailureText(outcome.attempts[i].failure, outcome.attempts[i].status);
  }
  // Nothing was asked: the answer named no address that could be asked.
  if (tooltip.empty()) {
    // A cover counts as a picture and says "没有可用的图片地址"; a moving picture falls to the video
    // wording.
    const bool picture = kind == PartKind::Picture || kind == PartKind::Cover;
    tooltip = Utf8ToLocal(picture                    ? "没有可用的图片地址"
                          : kind == PartKind::Music ? "没有可用的音乐地址"
                                                    : "没有可用的视频地址");
  }
  return tooltip;
}

namespace {

Text PartName(const WorkPart& part) {
  // part.picture is counted from zero and shown from one, so index 2 gives "图片3".
  const Text picture = Utf8ToLocal("图片") + std::to_string(part.picture + 1);
  switch (part.kind) {
    case PartKind::Picture:
      return picture;
    case PartKind::MovingPicture:
      return picture + Utf8ToLocal("（实况）");
    case PartKind::Cover:
      return Utf8ToLocal("封面");
    case PartKind::Music:
      return Utf8ToLocal("音乐");
    case PartKind::Video:
      break;
  }
  return Utf8ToLocal("视频");
}

// Why a part is not on disk after its last attempt.
Text PartFailureText(const WorkPart& part, std::optional<DownloadOutcome> outcome) {
  // A part that is missing with no outcome, or with one that reports success, is shown as a file
  // that could not be written.
  if (!outcome || outcome->ok) {
    outcome = DownloadOutcome();
    outcome->file = DownloadFailure::WriteFailed;
  }
  // A live photo's moving part waits for its still (see DownloadWorkParts).
  if (part.kind == PartKind::MovingPicture && outcome->file == DownloadFailure::NotTried) {
    return Utf8ToLocal("图片没有保存，未下载");
  }
  return DownloadFailureTooltip(*outcome, part.kind);
}

}  // namespace

Text WorkFailureTooltip(const RowDownload& row, const std::vector<std::size_t>& missing) {
  const std::vector<WorkPart>& parts = row.plan.parts;
  // lastOutcomes may be shorter than the plan; a place past its end reads as no outcome.
  const auto outcomeOf = [&](std::size_t i) {
    return i < row.lastOutcomes.size() ? row.lastOutcomes[i] : std::nullopt;
  };
  // A work with one part whose plan was not cut short gets the bare lines, with no part name or
  // indentation, and gets the empty text when nothing is missing.
  if (parts.size() == 1 && !row.plan.cutShort) {
    return missing.empty() ? Text() : PartFailureText(parts[0], outcomeOf(0));
  }
  Text tooltip;
  for (std::size_t i : missing) {
    // A place outside the plan is skipped.
    if (i >= parts.size()) continue;
    if (!tooltip.empty()) tooltip += "\n";
    // The part's own lines indented below its name (no GBK character holds the byte LF).
    tooltip += PartName(parts[i]) + Utf8ToLocal("：") + "\n  ";
    // Each LF in the part's text is followed by two spaces, so every line of a multi-line failure
    // stays indented under the part's name.
    for (char c : PartFailureText(parts[i], outcomeOf(i))) {
      tooltip += c;
      if (c == '\n') tooltip += "  ";
    }
  }
  // A cut-short plan adds its line even when no part is missing.
  if (row.plan.cutShort) {
    if (!tooltip.empty()) tooltip += "\n";
    tooltip += Utf8ToLocal("图片超过") + std::to_string(kMostPicturesPerPost) +
               Utf8ToLocal("张，后面的没有读取");
  }
  return tooltip;
}
