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

Text PageStalledNotice(int listedWorks) {
  return Utf8ToLocal("通过网页列出 " + std::to_string(listedWorks) +
                     " 个作品后，网页不再给出新的作品（或其窗口已被关闭），作品列表可能不完整。");
}

Text NoAuthorPageNotice() {
  return Utf8ToLocal("作者的最新作品只能通过作者的抖音网页列出，但网页无法使用，没有列出作品。");
}
