#pragma once
// The service asked directly, over HTTPS, without a browser: the source of works of the
// product. Its requests are those the tool has always sent (fetch_page_text.h, the addresses
// of service_endpoints.h); its answers come back as values (service_answers.h).

#include "app/service/fetch_page_text.h"
#include "app/works/work_source.h"

class ServiceClient : public WorkSource {
 public:
  // session: the service's hosts, the user's cookie as a press of "采集" read it, and the
  // certificates a cookie-carrying request trusts.
  explicit ServiceClient(ServiceSession session);

  // A short link is asked at its own address, its redirect not followed; why it named no
  // work tells a refusal or an unreachable service from a link that names none.
  LinkedWorkId WorkIdOfLink(const Text& link) override;
  // The detail API about the id.
  WorkLookup LookupWork(const Text& workId) override;
  // A 合集 by its mix/detail answer, an author's likes by the author's profile; the user's own
  // lists are there when the session's cookie holds a login.
  ListLookup LookupList(const WorksList& list) override;
  // An author's posts by the locate/post listing, eight works a page, located at the list's
  // start (located_listing.h); a 合集's works, an author's likes and the user's favourites
  // from their cursors (cursor_listing.h). nullptr for an author's posts from the newest work
  // and the user's own likes, which only their web pages give.
  std::unique_ptr<WorksListing> List(const WorksList& list) override;

 private:
  ServiceSession session_;
};
