/*
 * Words the notices of the page route: the switch to a work's or author's web page, the page
 * waiting for the user, a missing browser, and why the page stopped bringing works. Most texts are
 * assembled in UTF-8 and converted once with Utf8ToLocal.
 */
#include "app/messages/page_route_texts.h"

#include <string>

#include "fields/local_utf8.h"

Text LookupThroughPageNotice() {
  return Utf8ToLocal("服务拒绝了直接查询作品，已改为通过作品的网页查询。");
}

Text ListingThroughPageNotice(int listedWorks) {
  return Utf8ToLocal("服务拒绝了直接列出作品（已列出 " + std::to_string(listedWorks) +
                     " 个），已改为通过作者的抖音网页继续列出。");
}

Text PageNeedsUserNotice() {
  return Utf8ToLocal("抖音网页需要您操作：请在弹出的窗口中完成验证或登录，采集随后自动继续；"
                     "关闭该窗口则结束本次列表。");
}

Text BrowserMissingNotice() {
  return Utf8ToLocal("没有找到浏览器，无法打开抖音网页：请安装 Chromium（Debian/Ubuntu："
                     "sudo apt install chromium）、Google Chrome 或 Microsoft Edge，"
                     "或在配置文件[全局存放]的“浏览器”中写明浏览器程序的路径。");
}

Text PageStalledNotice(int listedWorks, PageStall stall, bool loggedIn) {
  // This prefix stays UTF-8 so that the stall texts can join it to other UTF-8 pieces before their
  // one conversion.
  const std::string listed = "通过网页列出 " + std::to_string(listedWorks) + " 个作品后，";
  switch (stall) {
    case PageStall::ClosedByUser:
      return Utf8ToLocal(listed + "网页的窗口被关闭，作品列表没有列完。");
    case PageStall::NeedsUserHere:
      return Utf8ToLocal(listed + "抖音网页需要您完成验证或登录，但本次运行没有可以显示网页的窗口，"
                         "作品列表没有列完：请在 Trawlix 的窗口中采集一次，在弹出的网页中完成它。");
    case PageStall::NoBrowser:
      // BrowserMissingNotice is already GBK, so it is turned back into UTF-8 before joining, which
      // keeps the whole text in one encoding for the conversion.
      return Utf8ToLocal(LocalToUtf8(BrowserMissingNotice()) + "作品列表列出 " +
                         std::to_string(listedWorks) + " 个后没有列完。");
    case PageStall::BrowserFailed:
      return Utf8ToLocal(listed + "浏览器意外结束或不再响应，作品列表没有列完；"
                         "再采集一次时会重新启动浏览器。");
    case PageStall::NoPageRoute:
      // Without a page route this text is the same one an update gives when the author has no
      // page.
      return NoAuthorPageNotice();
    case PageStall::NoNewWorks:
      break;
  }
  // NoNewWorks and any value outside the enumerators end here; loggedIn picks the advice: try
  // again later, or log in first.
  return Utf8ToLocal(listed + "网页不再给出新的作品，作品列表可能不完整。" +
                     (loggedIn ? "可以稍后再采集一次。" : "请点击“登录抖音”登录后再采集一次。"));
}

Text NoAuthorPageNotice() {
  return Utf8ToLocal("作者的最新作品只能通过作者的抖音网页列出，但网页无法使用，没有列出作品。");
}
