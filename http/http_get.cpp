/*
 * Plans the GET as HttpAccess does, then sets verification on the plan before sending; a refused
 * plan or an unstarted request becomes a default RawAnswer, ended NotSent.
 */
#include "http/http_get.h"

#include <optional>

#include "http/request_plan.h"

RawAnswer HttpGet(std::string_view url, std::string_view headers, const Text* cookies,
                  bool noRedirect, const PeerVerification& peer) {
  std::optional<RequestPlan> plan =
      PlanRequest(url, 0, {}, cookies, headers, noRedirect, Bytes(), {}, true, true, false);
  if (!plan) return {};
  plan->verifyPeer = peer.verify;
  plan->trustedCertificatePem = peer.trustedCertificatePem;
  std::optional<RawAnswer> answer = CarryOutRequest(*plan);
  return answer ? std::move(*answer) : RawAnswer{};
}
