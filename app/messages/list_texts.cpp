/*
 * Names the lists other than an author's posts and words why one gave nothing. ListTitle builds
 * the title that a list failure carries as its subject. ListFailureNotice and ListFailureReason
 * quote that subject: the first adds that nothing was written and, for a refusal, cookie advice;
 * the second gives only a few words. The last three notices report the switch to the list's web
 * page, a list with no usable page, and works the date range left out.
 */
#include "app/messages/list_texts.h"

#include <string>

#include "app/messages/refusal_texts.h"
#include "fields/local_utf8.h"

namespace {

// Wraps a title in full-width corner brackets, so a title T becomes 「T」.
Text Quoted(const Text& title) { return Utf8ToLocal("「") + title + Utf8ToLocal("」"); }

}  // namespace

Text ListTitle(ListKind kind, const Text& name, const Text& id) {
  // An empty name falls back to the id, so a mix without a name is titled "合集-" followed by its
  // id; the two own-list kinds use neither.
  const Text& named = name.empty() ? id : name;
  switch (kind) {
    case ListKind::AuthorPosts:
      return named;
    case ListKind::Mix:
      return Utf8ToLocal("合集-") + named;
    case ListKind::AuthorLikes:
      return named + Utf8ToLocal("的喜欢");
    case ListKind::OwnLikes:
      return Utf8ToLocal("我的喜欢");
    case ListKind::OwnFavourites:
      return Utf8ToLocal("我的收藏");
  }
  // This is reached only for a value outside the enumerators, which then gets the bare name.
  return named;
}

Text ListFailureNotice(const LinkFailure& failure, bool cookieSet) {
  const Text list = Quoted(failure.subject);
  switch (failure.kind) {
    // For this kind the subject is the link's raw id, not a title, so it takes curly quotes
    // instead of Quoted.
    case LinkFailureKind::MixIdNotANumber:
      return Utf8ToLocal("合集链接中的编号“") + failure.subject +
             Utf8ToLocal("”不是数字，无法采集，没有写入任何内容：请重新复制合集的链接。");
    case LinkFailureKind::ListGone:
      return list + Utf8ToLocal("不存在或已被删除，没有采集任何作品，没有写入任何内容。");
    case LinkFailureKind::ListHidden:
      return list + Utf8ToLocal("没有公开：作者隐藏了喜欢列表，无法采集，没有写入任何内容。");
    case LinkFailureKind::NeedsLogin:
      return list + Utf8ToLocal("需要登录抖音才能采集，没有写入任何内容：请点击“登录抖音”"
                                "登录后再采集一次。");
    case LinkFailureKind::ListEmpty:
      return list + Utf8ToLocal("中没有作品，没有写入任何内容。");
    case LinkFailureKind::Refused:
      return Utf8ToLocal("抖音服务拒绝了") + list + Utf8ToLocal("的查询（") +
             RefusalReasonText(failure.refusal, failure.status) +
             Utf8ToLocal("），没有写入任何内容。") + CookieAdvice(cookieSet);
    // A network or certificate failure reads the same for a list as for a work, so the shared
    // notices are reused without naming the list.
    case LinkFailureKind::Unreachable:
      return ServiceUnreachableNotice();
    case LinkFailureKind::Untrusted:
      return CertificateUntrustedNotice();
    // These work-only kinds have no list wording and give the empty text.
    case LinkFailureKind::NamesNoWork:
    case LinkFailureKind::NotFound:
    case LinkFailureKind::Private:
      break;
  }
  return Text();
}

Text ListFailureReason(const LinkFailure& failure) {
  switch (failure.kind) {
    case LinkFailureKind::MixIdNotANumber:
      return Utf8ToLocal("合集链接中的编号“") + failure.subject + Utf8ToLocal("”不是数字");
    case LinkFailureKind::ListGone:
      return Quoted(failure.subject) + Utf8ToLocal("不存在或已被删除");
    case LinkFailureKind::ListHidden:
      return Quoted(failure.subject) + Utf8ToLocal("没有公开");
    case LinkFailureKind::NeedsLogin:
      return Quoted(failure.subject) + Utf8ToLocal("需要登录抖音");
    case LinkFailureKind::ListEmpty:
      return Quoted(failure.subject) + Utf8ToLocal("中没有作品");
    case LinkFailureKind::Refused:
      return Utf8ToLocal("抖音服务拒绝了列表查询（") +
             RefusalReasonText(failure.refusal, failure.status) + Utf8ToLocal("）");
    case LinkFailureKind::Unreachable:
      return Utf8ToLocal("连接不上抖音服务");
    case LinkFailureKind::Untrusted:
      return Utf8ToLocal("抖音服务器的证书验证失败");
    case LinkFailureKind::NamesNoWork:
    case LinkFailureKind::NotFound:
    case LinkFailureKind::Private:
      break;
  }
  return Text();
}

Text ListThroughPageNotice(int listedWorks) {
  // The count is joined while the text is still UTF-8, so 20 yields "（已列出 20 个）" before the single
  // conversion.
  return Utf8ToLocal("服务拒绝了直接列出列表中的作品（已列出 " + std::to_string(listedWorks) +
                     " 个），已改为通过列表的抖音网页继续列出。");
}

Text NoListPageNotice() {
  return Utf8ToLocal("这个列表只能通过抖音网页列出，但网页无法使用，没有列出作品。");
}

Text LeftOutOfListByDateNotice(int leftOut) {
  return Utf8ToLocal("发布日期在日期范围之外的作品") + std::to_string(leftOut) +
         Utf8ToLocal("个，没有采集（日期范围按作品的发布时间计算，不是加入列表的时间）。");
}
