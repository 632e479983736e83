/*
 * Turns a LinkFailure into what the user reads for one pasted link: LinkFailureNotice gives the
 * full notice with advice, and LinkFailureReason gives a few words for a summary. A failure that
 * carries a subject is handed whole to the list texts. Otherwise its kind picks the wording for a
 * work lookup, and the long form reuses the notices of refusal_texts.
 */
#include "app/messages/link_failure.h"

#include "app/messages/list_texts.h"
#include "app/messages/refusal_texts.h"
#include "fields/local_utf8.h"

Text LinkFailureNotice(const LinkFailure& failure, bool cookieSet) {
  // A list's failure names its list.
  if (!failure.subject.empty()) return ListFailureNotice(failure, cookieSet);
  switch (failure.kind) {
    case LinkFailureKind::NamesNoWork:
      return Text();
    case LinkFailureKind::NotFound:
      return WorkNotFoundNotice();
    case LinkFailureKind::Private:
      return WorkPrivateNotice();
    case LinkFailureKind::Refused:
      return LookupRefusedNotice(failure.refusal, failure.status, cookieSet);
    case LinkFailureKind::Unreachable:
      return ServiceUnreachableNotice();
    case LinkFailureKind::Untrusted:
      return CertificateUntrustedNotice();
    // These kinds have no work wording; without a subject they fall through to the empty text.
    case LinkFailureKind::MixIdNotANumber:
    case LinkFailureKind::ListGone:
    case LinkFailureKind::ListHidden:
    case LinkFailureKind::NeedsLogin:
    case LinkFailureKind::ListEmpty:
      break;
  }
  return Text();
}

Text LinkFailureReason(const LinkFailure& failure) {
  // A list's failure names its list.
  if (!failure.subject.empty()) return ListFailureReason(failure);
  switch (failure.kind) {
    case LinkFailureKind::NamesNoWork:
      return Utf8ToLocal("链接没有指向作品（短链接可能已失效）");
    case LinkFailureKind::NotFound:
      return Utf8ToLocal("作品不存在或已不可见");
    case LinkFailureKind::Private:
      return Utf8ToLocal("作品是私密作品");
    case LinkFailureKind::Refused:
      // The refusal's reason sits inside the full-width brackets; an EmptyBody refusal reads
      // "…作品查询（返回内容为空）".
      return Utf8ToLocal("抖音服务拒绝了作品查询（") +
             RefusalReasonText(failure.refusal, failure.status) + Utf8ToLocal("）");
    case LinkFailureKind::Unreachable:
      return Utf8ToLocal("连接不上抖音服务");
    case LinkFailureKind::Untrusted:
      return Utf8ToLocal("抖音服务器的证书验证失败");
    case LinkFailureKind::MixIdNotANumber:
    case LinkFailureKind::ListGone:
    case LinkFailureKind::ListHidden:
    case LinkFailureKind::NeedsLogin:
    case LinkFailureKind::ListEmpty:
      break;
  }
  return Text();
}
