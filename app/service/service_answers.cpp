#include "app/service/service_answers.h"

#include <string>

#include "app/service/work_reader.h"
#include "json/json_document.h"

namespace {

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
  if (json.TypeOf("['status_code']") == JsonDocument::kTypeMissing) return true;
  return json.GetText("['status_code']") == "0";
}

bool SaysNoMore(const JsonDocument& json) {
  const Text more = json.GetText("['has_more']");
  return more == "0" || more == "false";
}

}  // namespace

ServiceRefusal RequestRefusal(const ServiceAnswer& answer) {
  switch (answer.reach) {
    case ServiceReach::Closed:
      return ServiceRefusal::ConnectionClosed;
    case ServiceReach::Unreachable:
    case ServiceReach::Untrusted:
      return ServiceRefusal::None;
    case ServiceReach::Answered:
      break;
  }
  if (answer.status == 403 && answer.body.find(kSecurityGate) != Text::npos) {
    return ServiceRefusal::SecurityGate;
  }
  if (answer.status >= 400) return ServiceRefusal::ErrorStatus;
  if (answer.body.empty()) return ServiceRefusal::EmptyBody;
  return ServiceRefusal::None;
}

WorkLookup ReadDetailAnswer(const ServiceAnswer& answer) {
  WorkLookup lookup;
  lookup.status = answer.status;
  if (answer.reach == ServiceReach::Unreachable) {
    lookup.verdict = DetailVerdict::Unreachable;
    return lookup;
  }
  if (answer.reach == ServiceReach::Untrusted) {
    lookup.verdict = DetailVerdict::Untrusted;
    return lookup;
  }
  JsonDocument json;
  lookup.refusal = ApiRefusal(answer, json);
  if (lookup.refusal != ServiceRefusal::None) {
    lookup.verdict = DetailVerdict::Refused;
  } else if (json.TypeOf("['filter_detail']") == JsonDocument::kTypeObject) {
    lookup.verdict = json.GetText("['filter_detail']['filter_reason']") == "status_self_see"
                         ? DetailVerdict::Private
                         : DetailVerdict::NotFound;
  } else if (!StatusCodeIsZero(json)) {
    lookup.verdict = DetailVerdict::NotFound;
  } else {
    lookup.work = ReadWork(json, "['aweme_detail']");
    if (lookup.work.authorSecUid.empty()) {
      lookup.verdict = DetailVerdict::Refused;
      lookup.refusal = ServiceRefusal::NothingInside;
      lookup.work = Work();
    } else {
      lookup.verdict = DetailVerdict::Work;
    }
  }
  return lookup;
}

WorksPage ReadListingPage(const ServiceAnswer& answer) {
  WorksPage page;
  page.status = answer.status;
  if (answer.reach == ServiceReach::Unreachable) {
    page.verdict = PageVerdict::Unreachable;
    return page;
  }
  if (answer.reach == ServiceReach::Untrusted) {
    page.verdict = PageVerdict::Untrusted;
    return page;
  }
  JsonDocument json;
  page.refusal = ApiRefusal(answer, json);
  if (page.refusal != ServiceRefusal::None) {
    page.verdict = PageVerdict::Refused;
    return page;
  }
  if (!StatusCodeIsZero(json)) {
    page.verdict = PageVerdict::Refused;
    page.refusal = ServiceRefusal::StatusCode;
    return page;
  }
  page.last = SaysNoMore(json);
  const int count = json.GetCount("['aweme_list']");
  if (count > 0) {
    page.verdict = PageVerdict::Works;
    page.works.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      page.works.push_back(ReadWork(json, "['aweme_list'][" + std::to_string(i) + "]"));
    }
    return page;
  }
  const bool saysNoMore = json.TypeOf("['has_more']") != JsonDocument::kTypeMissing && page.last;
  if (saysNoMore) {
    page.verdict = PageVerdict::End;
  } else {
    page.verdict = PageVerdict::Refused;
    page.refusal = ServiceRefusal::NothingInside;
  }
  return page;
}
