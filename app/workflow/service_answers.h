#pragma once
// What one request to the service came to, and what an answer of the detail API or of the
// listing says, told apart: today's service refuses in many ways (an empty body, the bare
// {"status_code":0}, its security gate's 403, a connection closed without a word) and each
// must reach the user as what it is, never as "no works".

#include "common/text_types.h"

// How far a request got.
enum class ServiceReach {
  Answered,     // an answer came whole (its status may still be an error)
  Unreachable,  // no answer: no network, a name that does not resolve, a time-out, a cut
  Closed,       // connected and asked, and the service closed the connection without a word
  Untrusted,    // the request carried the user's cookie and the server's certificate did not
                // verify: nothing was sent
};

struct ServiceAnswer {
  ServiceReach reach = ServiceReach::Unreachable;
  int status = 0;  // HTTP status; 0 without an answer
  Text body;       // GBK, ended at its first NUL; what arrived, also when the answer broke off
};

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

// The refusal any answer shows whatever was asked (a closed connection, the security gate,
// an error status, an empty body); None for an answer with a body, and for a request that
// did not get as far as the service.
ServiceRefusal RequestRefusal(const ServiceAnswer& answer);

enum class DetailVerdict {
  Work,         // the work and its author: the lookup goes on
  NotFound,     // the work does not exist or is unavailable (filter_detail, status_code != 0)
  Private,      // the author lets only themselves see it (filter_reason "status_self_see")
  Refused,      // the service refused to answer (see refusal)
  Unreachable,  // the service could not be reached
  Untrusted,    // the cookie-carrying request met a certificate that did not verify
};

struct DetailReading {
  DetailVerdict verdict = DetailVerdict::Refused;
  ServiceRefusal refusal = ServiceRefusal::None;  // why, when Refused
};

// Reads a detail API answer. A work counts only with its author's sec_uid.
DetailReading ReadDetailAnswer(const ServiceAnswer& answer);

enum class PageVerdict {
  Works,        // aweme_list holds works
  End,          // the listing says it has no more: has_more 0 and no works
  Refused,      // a page the service would not give (see refusal)
  Unreachable,
  Untrusted,
};

struct PageReading {
  PageVerdict verdict = PageVerdict::Refused;
  ServiceRefusal refusal = ServiceRefusal::None;  // why, when Refused
};

// Reads a listing page. A page without works that does not say has_more 0 (the bare
// {"status_code":0}, or has_more 1 with nothing in it) is a refusal, not the end.
PageReading ReadListingPage(const ServiceAnswer& answer);
