/*
 * Reads a ServiceAnswer into a verdict for a work detail, a listing page, a 合集 or a profile. Each
 * reader goes through the same steps: an unreached or untrusted answer first, then ApiRefusal,
 * which combines RequestRefusal with a check that the body parses to a JSON object. Only after
 * that are status_code and the answer's own members read. SaysNotLoggedIn reuses ApiRefusal and
 * then looks for the signs of a missing login.
 */
#include "app/service/service_answers.h"

#include <string>

#include "app/service/work_reader.h"
#include "json/json_document.h"

namespace {

// Text looked for in a 403 body to tell the security gate from other error statuses.
constexpr std::string_view kSecurityGate = "Blocked by ArgusSecurityPlugin";

// The refusal an API answer shows before its members are read: one of RequestRefusal's,
// or a body that is no JSON object. None when json then holds the answer's object.
ServiceRefusal ApiRefusal(const ServiceAnswer& answer, JsonDocument& json) {
  const ServiceRefusal refusal = RequestRefusal(answer);
  if (refusal != ServiceRefusal::None) return refusal;
  const bool object = json.Parse(answer.body) && json.TypeOf("") == JsonDocument::kTypeObject;
  return object ? ServiceRefusal::None : ServiceRefusal::NotJson;
}

// status_code as the service writes it: a number; absent counts as 0.
bool StatusCodeIsZero(const JsonDocument& json) {
  // A missing status_code counts as zero; a present one must read exactly "0".
  if (json.TypeOf("['status_code']") == JsonDocument::kTypeMissing) return true;
  return json.GetText("['status_code']") == "0";
}

bool SaysNoMore(const JsonDocument& json) {
  const Text more = json.GetText("['has_more']");
  // The service may write has_more as a number or as a boolean, so both falsy forms are accepted.
  return more == "0" || more == "false";
}

// Where the next page starts: cursor (a 合集's, the favourites'), else max_cursor; a
// number, or a text of at most 20 digits; empty otherwise.
Text CursorOf(const JsonDocument& json) {
  // cursor is tried before max_cursor. A member of another type, or one that is not all digits, is
  // passed over, so cursor "abc" with max_cursor 1700 gives "1700".
  for (const char* member : {"['cursor']", "['max_cursor']"}) {
    const int type = json.TypeOf(member);
    if (type != JsonDocument::kTypeNumber && type != JsonDocument::kTypeString) continue;
    const Text cursor = json.GetText(member);
    if (!cursor.empty() && cursor.size() <= 20 &&
        cursor.find_first_not_of("0123456789") == Text::npos) {
      return cursor;
    }
  }
  return Text();
}

// How an answer about a list reads: unreached, refused, or, when its status_code is not 0
// or it holds no object member (what tells what the list is), no such list; Found with json
// holding the answer.
ListLookup ListAnswer(const ServiceAnswer& answer, const char* member, JsonDocument& json) {
  ListLookup lookup;
  lookup.status = answer.status;
  if (answer.reach == ServiceReach::Unreachable) {
    lookup.verdict = ListVerdict::Unreachable;
  } else if (answer.reach == ServiceReach::Untrusted) {
    lookup.verdict = ListVerdict::Untrusted;
  } else if ((lookup.refusal = ApiRefusal(answer, json)) != ServiceRefusal::None) {
    lookup.verdict = ListVerdict::Refused;
  } else {
    // Both conditions are needed: a zero status and the named member being an object.
    const bool there = StatusCodeIsZero(json) && json.TypeOf(member) == JsonDocument::kTypeObject;
    lookup.verdict = there ? ListVerdict::Found : ListVerdict::NotFound;
  }
  return lookup;
}

}  // namespace

ServiceRefusal RequestRefusal(const ServiceAnswer& answer) {
  switch (answer.reach) {
    case ServiceReach::Closed:
      return ServiceRefusal::ConnectionClosed;
    case ServiceReach::Unreachable:
    // Callers deal with these reaches before asking, so no refusal is reported for them here.
    case ServiceReach::Untrusted:
      return ServiceRefusal::None;
    case ServiceReach::Answered:
      break;
  }
  // A 403 counts as the security gate only when its body holds that text; any other status of 400
  // or more is ErrorStatus.
  if (answer.status == 403 && answer.body.find(kSecurityGate) != Text::npos) {
    return ServiceRefusal::SecurityGate;
  }
  if (answer.status >= 400) return ServiceRefusal::ErrorStatus;
  if (answer.body.empty()) return ServiceRefusal::EmptyBody;
  return ServiceRefusal::None;
}

WorkLookup ReadDetailAnswer(const ServiceAnswer& answer) {
  const auto reading = [&answer](DetailVerdict verdict, ServiceRefusal refusal = ServiceRefusal::None) {
    WorkLookup lookup;
    lookup.verdict = verdict;
    lookup.refusal = refusal;
    lookup.status = answer.status;
    return lookup;
  };
  if (answer.reach == ServiceReach::Unreachable) return reading(DetailVerdict::Unreachable);
  if (answer.reach == ServiceReach::Untrusted) return reading(DetailVerdict::Untrusted);
  JsonDocument json;
  const ServiceRefusal refusal = ApiRefusal(answer, json);
  if (refusal != ServiceRefusal::None) return reading(DetailVerdict::Refused, refusal);
  // filter_detail is checked before status_code. The reason status_self_see means a private work,
  // and any other reason means not found.
  if (json.TypeOf("['filter_detail']") == JsonDocument::kTypeObject) {
    return reading(json.GetText("['filter_detail']['filter_reason']") == "status_self_see"
                       ? DetailVerdict::Private
                       : DetailVerdict::NotFound);
  }
  if (!StatusCodeIsZero(json)) return reading(DetailVerdict::NotFound);
  WorkLookup lookup = reading(DetailVerdict::Work);
  lookup.work = ReadWork(json, "['aweme_detail']");
  // A work counts only with its author.
  if (lookup.work.authorSecUid.empty()) {
    // A fresh lookup is returned, so the work that was read without an author is dropped.
    return reading(DetailVerdict::Refused, ServiceRefusal::NothingInside);
  }
  return lookup;
}

WorksPage ReadListingPage(const ServiceAnswer& answer) {
  const auto reading = [&answer](PageVerdict verdict, ServiceRefusal refusal = ServiceRefusal::None) {
    WorksPage page;
    page.verdict = verdict;
    page.refusal = refusal;
    page.status = answer.status;
    return page;
  };
  if (answer.reach == ServiceReach::Unreachable) return reading(PageVerdict::Unreachable);
  if (answer.reach == ServiceReach::Untrusted) return reading(PageVerdict::Untrusted);
  JsonDocument json;
  const ServiceRefusal refusal = ApiRefusal(answer, json);
  if (refusal != ServiceRefusal::None) return reading(PageVerdict::Refused, refusal);
  if (!StatusCodeIsZero(json)) return reading(PageVerdict::Refused, ServiceRefusal::StatusCode);
  const int count = json.GetCount("['aweme_list']");
  if (count > 0) {
    WorksPage page = reading(PageVerdict::Works);
    // On a page that has works, last depends on has_more alone; a missing has_more gives false.
    page.last = SaysNoMore(json);
    page.cursor = CursorOf(json);
    page.works.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      page.works.push_back(ReadWork(json, "['aweme_list'][" + std::to_string(i) + "]"));
    }
    return page;
  }
  // An empty list is the end only when has_more is present and says no more. When it is missing or
  // true, the answer is treated as holding nothing.
  if (json.TypeOf("['has_more']") != JsonDocument::kTypeMissing && SaysNoMore(json)) {
    WorksPage end = reading(PageVerdict::End);
    end.last = true;
    return end;
  }
  return reading(PageVerdict::Refused, ServiceRefusal::NothingInside);
}

ListLookup ReadMixDetail(const ServiceAnswer& answer) {
  JsonDocument json;
  ListLookup lookup = ListAnswer(answer, "['mix_info']", json);
  if (lookup.verdict == ListVerdict::Found) lookup.name = json.GetText("['mix_info']['mix_name']");
  return lookup;
}

ListLookup ReadProfile(const ServiceAnswer& answer) {
  JsonDocument json;
  ListLookup lookup = ListAnswer(answer, "['user']", json);
  if (lookup.verdict != ListVerdict::Found) return lookup;
  lookup.name = json.GetText("['user'].nickname");
  const Text shown = json.GetText("['user']['show_favorite_list']");
  // The name stays set even when the list turns out to be hidden.
  if (shown == "false" || shown == "0") lookup.verdict = ListVerdict::Hidden;
  return lookup;
}

bool SaysNotLoggedIn(const ServiceAnswer& answer) {
  JsonDocument json;
  // Any refusal, or a body that is not a JSON object, reads as not a login answer.
  if (ApiRefusal(answer, json) != ServiceRefusal::None) return false;
  // Either status code 2483 or the presence of not_login_module, of any type, is enough.
  return json.GetText("['status_code']") == "2483" ||
         json.TypeOf("['not_login_module']") != JsonDocument::kTypeMissing;
}
