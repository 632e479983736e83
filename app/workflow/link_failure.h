#pragma once
// Why a pasted link gave no author to collect, and how the user is told: at once, in a
// notice (or the message box), and in a few words in the summary of several links.

#include "app/workflow/service_answers.h"
#include "common/text_types.h"

enum class LinkFailureKind {
  NamesNoWork,  // the link, or the short link's answer, names no work
  NotFound,     // the work does not exist or is unavailable
  Private,      // only its author may see the work
  Refused,      // the service refused the short link or the lookup (see refusal)
  Unreachable,  // the service could not be reached
  Untrusted,    // a cookie-carrying request met a certificate that did not verify
};

struct LinkFailure {
  LinkFailureKind kind = LinkFailureKind::NamesNoWork;
  ServiceRefusal refusal = ServiceRefusal::None;  // why, when Refused
  int status = 0;                                 // the HTTP status, when Refused
};

// The notice a collection of this link alone ends with; the empty text for a link that
// names no work, which gets the message box instead. cookieSet chooses the advice.
Text LinkFailureNotice(const LinkFailure& failure, bool cookieSet);

// Why, in a few words and without advice, e.g. "抖音服务拒绝了作品查询（返回内容为空）".
Text LinkFailureReason(const LinkFailure& failure);
