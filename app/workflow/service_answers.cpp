/*
 * Sorts a service answer into verdicts in a fixed order: how far the request got, then refusals
 * any request can show, then whether the body is a JSON object, then the fields the detail or
 * listing answer needs. Both readers share ApiRefusal and StatusCodeIsZero, so the two APIs judge
 * bodies and status codes alike.
 */
#include "app/workflow/service_answers.h"

#include "json/json_document.h"

namespace {

constexpr std::string_view kSecurityGate = "Blocked by ArgusSecurityPlugin";

// The refusal an API answer shows before its members are read: one of RequestRefusal's,
// or a body that is no JSON object. None when json then holds the answer's object.
ServiceRefusal ApiRefusal(const ServiceAnswer& answer, JsonDocument& json) {
  const ServiceRefusal refusal = RequestRefusal(answer);
  if (refusal != ServiceRefusal::None) return refusal;
  // A body that parses but whose root is an array, string or number still counts as NotJson.
  const bool object = json.Parse(answer.body) && json.TypeOf("") == JsonDocument::kTypeObject;
  return object ? ServiceRefusal::None : ServiceRefusal::NotJson;
}

// status_code as the service writes it: a number; absent counts as 0.
bool StatusCodeIsZero(const JsonDocument& json) {
  if (json.TypeOf("['status_code']") == JsonDocument::kTypeMissing) return true;
  return json.GetText("['status_code']") == "0";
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
  // Checked before the general error status, so only a 403 carrying the gate's text becomes
  // SecurityGate; a 403 without it, or a 500, is ErrorStatus.
  if (answer.status == 403 && answer.body.find(kSecurityGate) != Text::npos) {
    return ServiceRefusal::SecurityGate;
  }
  if (answer.status >= 400) return ServiceRefusal::ErrorStatus;
  if (answer.body.empty()) return ServiceRefusal::EmptyBody;
  return ServiceRefusal::None;
}

DetailReading ReadDetailAnswer(const ServiceAnswer& answer) {
  if (answer.reach == ServiceReach::Unreachable) return {DetailVerdict::Unreachable};
  if (answer.reach == ServiceReach::Untrusted) return {DetailVerdict::Untrusted};
  JsonDocument json;
  const ServiceRefusal refusal = ApiRefusal(answer, json);
  if (refusal != ServiceRefusal::None) return {DetailVerdict::Refused, refusal};
  // Checked before status_code, so a filtered answer is NotFound or Private whatever status_code
  // says.
  if (json.TypeOf("['filter_detail']") == JsonDocument::kTypeObject) {
    return {json.GetText("['filter_detail']['filter_reason']") == "status_self_see"
                ? DetailVerdict::Private
                : DetailVerdict::NotFound};
  }
  if (!StatusCodeIsZero(json)) return {DetailVerdict::NotFound};
  // With status_code 0 or absent yet no author, the bare {"status_code":0} lands here as a refusal
  // rather than NotFound.
  if (json.GetText("['aweme_detail'].author['sec_uid']").empty()) {
    return {DetailVerdict::Refused, ServiceRefusal::NothingInside};
  }
  return {DetailVerdict::Work};
}

PageReading ReadListingPage(const ServiceAnswer& answer) {
  if (answer.reach == ServiceReach::Unreachable) return {PageVerdict::Unreachable};
  if (answer.reach == ServiceReach::Untrusted) return {PageVerdict::Untrusted};
  JsonDocument json;
  const ServiceRefusal refusal = ApiRefusal(answer, json);
  if (refusal != ServiceRefusal::None) return {PageVerdict::Refused, refusal};
  if (!StatusCodeIsZero(json)) return {PageVerdict::Refused, ServiceRefusal::StatusCode};
  if (json.GetCount("['aweme_list']") > 0) return {PageVerdict::Works};
  // has_more must be present and read 0 or false; a missing has_more, or 1 with an empty list,
  // falls through to NothingInside.
  const bool saysNoMore = json.TypeOf("['has_more']") != JsonDocument::kTypeMissing &&
                          (json.GetText("['has_more']") == "0" ||
                           json.GetText("['has_more']") == "false");
  if (saysNoMore) return {PageVerdict::End};
  return {PageVerdict::Refused, ServiceRefusal::NothingInside};
}
