/*
 * Resolves links, looks up works and lists, and builds listings by asking the service directly.
 * Each method builds an address from the session's endpoints, fetches it with the session's cookie
 * and certificates, and hands the answer to a reader from service_answers.h. Listings fetch
 * lazily: the listing returned by List keeps callbacks that request a page only when the listing
 * asks for one.
 */
#include "app/service/service_client.h"

#include "app/service/service_answers.h"
#include "app/service/work_links.h"
#include "app/store/user_cookie.h"
#include "app/works/cursor_listing.h"
#include "app/works/located_listing.h"

namespace {

// Why a short link named no work: the service did not really answer it, or it answered and
// named none (the short-link host answers 404 for a code it does not know).
LinkFailure ShortLinkFailure(const LinkedWork& linked) {
  // No stored answer means the link was not a short link and carried no id, so it names no work.
  if (!linked.shortLinkAnswer) return {LinkFailureKind::NamesNoWork};
  const ServiceAnswer& answer = *linked.shortLinkAnswer;
  if (answer.reach == ServiceReach::Unreachable) return {LinkFailureKind::Unreachable};
  if (answer.reach == ServiceReach::Untrusted) return {LinkFailureKind::Untrusted};
  const ServiceRefusal refusal = RequestRefusal(answer);
  // The service answered but named nothing when the answer shows no refusal (a body, no error) or
  // is the host's 404 for an unknown code. Any other refusal, such as a closed connection, an
  // error status or an empty body, is passed on with its status.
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
  id.list = linked.list;
  if (id.workId.empty() && !id.list) id.failure = ShortLinkFailure(linked);
  return id;
}

WorkLookup ServiceClient::LookupWork(const Text& workId) {
  return ReadDetailAnswer(FetchServiceAnswer(session_.endpoints.DetailAddress(workId), session_));
}

ListLookup ServiceClient::LookupList(const WorksList& list) {
  const ServiceEndpoints& service = session_.endpoints;
  switch (list.kind) {
    case ListKind::Mix:
      return ReadMixDetail(FetchServiceAnswer(service.MixDetailAddress(list.id), session_));
    case ListKind::AuthorLikes:
      return ReadProfile(FetchServiceAnswer(service.ProfileAddress(list.id), session_));
    case ListKind::AuthorPosts:
    case ListKind::OwnLikes:
    case ListKind::OwnFavourites:
      break;
  }
  ListLookup lookup;
  // Posts, own likes and own favourites send no lookup request. The cookie alone decides, and
  // without a login the verdict asks for one instead of asking the service.
  lookup.verdict = CookieHoldsLogin(session_.cookie) ? ListVerdict::Found : ListVerdict::NeedsLogin;
  return lookup;
}

std::unique_ptr<WorksListing> ServiceClient::List(const WorksList& list) {
  const ServiceEndpoints& service = session_.endpoints;
  // The returned listing captures this client and a reference to the endpoints inside session_, so
  // it must not outlive the ServiceClient.
  const auto pages = [this](ListOrder order, std::function<Text(const Text& cursor)> address) {
    return std::make_unique<CursorListing>(order, [this, address](const Text& cursor) {
      return ReadListingPage(FetchServiceAnswer(address(cursor), session_));
    });
  };
  switch (list.kind) {
    case ListKind::AuthorPosts:
      // A located listing needs a work to start from; without one there is no direct request.
      if (list.at.workId.empty()) return nullptr;
      return std::make_unique<LocatedListing>(list.at, [this, secUid = list.id](const ListingPoint& at) {
        return ReadListingPage(FetchServiceAnswer(
            session_.endpoints.ListingAddress(secUid, at.workId, at.createTime), session_));
      });
    case ListKind::Mix:
      return pages(OrderOf(list.kind),
                   [&service, id = list.id](const Text& cursor) { return service.MixWorksAddress(id, cursor); });
    case ListKind::AuthorLikes:
      return pages(OrderOf(list.kind),
                   [&service, id = list.id](const Text& cursor) { return service.LikesAddress(id, cursor); });
    case ListKind::OwnFavourites:
      return pages(OrderOf(list.kind),
                   [&service](const Text& cursor) { return service.FavouritesAddress(cursor); });
    case ListKind::OwnLikes:
      break;
  }
  return nullptr;
}
