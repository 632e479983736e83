#include "app/service/service_client.h"

#include "app/service/service_answers.h"
#include "app/service/work_links.h"
#include "app/works/located_listing.h"

namespace {

// Why a short link named no work: the service did not really answer it, or it answered and
// named none (the short-link host answers 404 for a code it does not know).
LinkFailure ShortLinkFailure(const LinkedWork& linked) {
  if (!linked.shortLinkAnswer) return {LinkFailureKind::NamesNoWork};
  const ServiceAnswer& answer = *linked.shortLinkAnswer;
  if (answer.reach == ServiceReach::Unreachable) return {LinkFailureKind::Unreachable};
  if (answer.reach == ServiceReach::Untrusted) return {LinkFailureKind::Untrusted};
  const ServiceRefusal refusal = RequestRefusal(answer);
  if (refusal == ServiceRefusal::None || answer.status == 404) {
    return {LinkFailureKind::NamesNoWork};
  }
  return {LinkFailureKind::Refused, refusal, answer.status};
}

}  // namespace

ServiceClient::ServiceClient(ServiceSession session) : session_(std::move(session)) {}

LinkedWorkId ServiceClient::WorkIdOfLink(const Text& link) {
  const LinkedWork linked = ::WorkIdOfLink(link, session_);
  LinkedWorkId id;
  id.workId = linked.workId;
  if (id.workId.empty()) id.failure = ShortLinkFailure(linked);
  return id;
}

WorkLookup ServiceClient::LookupWork(const Text& workId) {
  return ReadDetailAnswer(FetchServiceAnswer(session_.endpoints.DetailAddress(workId), session_));
}

std::unique_ptr<WorksListing> ServiceClient::List(const WorksList& list) {
  if (list.at.workId.empty()) return nullptr;
  return std::make_unique<LocatedListing>(list.at, [this, secUid = list.secUid](const ListingPoint& at) {
    return ReadListingPage(FetchServiceAnswer(
        session_.endpoints.ListingAddress(secUid, at.workId, at.createTime), session_));
  });
}
