#pragma once
// Why a source of works gave nothing: today's service refuses in many ways (an empty body,
// the bare {"status_code":0}, its security gate's 403, a connection closed without a word)
// and each must reach the user as what it is, never as "no works".

#include "common/text_types.h"

// Why an answer counts as refused.
enum class ServiceRefusal {
  None,
  ConnectionClosed,  // the connection closed without an answer
  SecurityGate,      // HTTP 403 "Blocked by ArgusSecurityPlugin ..."
  ErrorStatus,       // another HTTP error status
  EmptyBody,         // HTTP 200 with no body
  NotJson,           // a body that is no JSON object (an API answer)
  StatusCode,        // JSON with a status_code other than 0 (status_code 5 with a null list)
  NothingInside,     // JSON without what was asked: the bare {"status_code":0}
};

// Why a pasted link gave no author to collect.
enum class LinkFailureKind {
  NamesNoWork,  // the link, or the short link's answer, names no work
  NotFound,     // the work does not exist or is unavailable
  Private,      // only its author may see the work
  Refused,      // the service refused the short link or the lookup (see refusal)
  Unreachable,  // the service could not be reached
  Untrusted,    // a cookie-carrying request met a certificate that did not verify
  // A link of a list:
  MixIdNotANumber,  // a 合集's link whose id is not a number
  ListGone,         // no such list: a 合集 that no longer exists, an author who is gone
  ListHidden,       // the author does not show the list (a 喜欢 tab kept private)
  NeedsLogin,       // the user's own list, and no login is held
  ListEmpty,        // the list holds no work
};

struct LinkFailure {
  LinkFailureKind kind = LinkFailureKind::NamesNoWork;
  ServiceRefusal refusal = ServiceRefusal::None;  // why, when Refused
  int status = 0;                                 // the HTTP status, when Refused
  Text subject{};  // a list's failure: what the notice names (the list, or its owner)
};

// The work is gone from view (it does not exist any more, or only its author may see it),
// as opposed to a lookup that was refused or not answered.
inline bool WorkGone(const LinkFailure& failure) {
  return failure.kind == LinkFailureKind::NotFound || failure.kind == LinkFailureKind::Private;
}
