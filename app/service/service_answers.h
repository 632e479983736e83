#pragma once
// The service's answers read into values: one request's outcome, told apart from today's
// refusals, and the detail and listing answers turned into the work and the page of works
// (app/works/work_source.h). This is the one place that reads an answer's members; the work
// items inside are read by work_reader.h.

#include "app/works/refusal.h"
#include "app/works/work_source.h"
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

// The refusal any answer shows whatever was asked (a closed connection, the security gate,
// an error status, an empty body); None for an answer with a body, and for a request that
// did not get as far as the service.
ServiceRefusal RequestRefusal(const ServiceAnswer& answer);

// Reads a detail API answer: the work of aweme_detail with its author. A work counts only
// with its author's sec_uid.
WorkLookup ReadDetailAnswer(const ServiceAnswer& answer);

// Reads a listing page: its works, whether one follows and where it starts (cursor, else
// max_cursor). A page without works that does not say has_more 0 (the bare
// {"status_code":0}, or has_more 1 with nothing in it) is a refusal, not the end. The lists
// of a 合集, of likes and of favourites answer in the same shape.
WorksPage ReadListingPage(const ServiceAnswer& answer);

// Reads the answer about a 合集 (mix/detail): its mix_info names it (mix_name); without a
// mix_info, or with a status_code other than 0, there is no such 合集.
ListLookup ReadMixDetail(const ServiceAnswer& answer);

// Reads the answer about a user (user/profile/other): the user names the nickname, and
// show_favorite_list false (or 0) says the likes are kept private; without a user, or with a
// status_code other than 0, there is no such user.
ListLookup ReadProfile(const ServiceAnswer& answer);

// Whether an answer is the service's login wall: status_code 2483, or a not_login_module
// member (what a web page's request gets when the list wants a logged-in session).
bool SaysNotLoggedIn(const ServiceAnswer& answer);
