#pragma once
// One source of works made of two routes: the service asked directly, and its web pages in
// the system's browser (the workflow's page route, made only when first needed). A lookup
// the direct route refuses goes through the work's page; a list goes page after page on the
// direct route, and a page that stays refused (asked again a few times) goes on through the
// page route, which starts the list afresh: the pages it hands out say whether they lie past
// where the direct route stopped (an author's posts by when they were made, other lists by
// their place after the direct route's last work). A list the direct route cannot give at all (an author's
// posts from the newest) goes through the page route from the start. A page that is not
// answered is asked again a few times on either route before the listing hands it out.

#include <functional>
#include <memory>

#include "app/works/work_source.h"

struct RoutePatience {
  int retries = 2;  // a refused or unanswered page is asked again this many times
  int pauseMilliseconds = 1000;  // this far apart
};

// What the user is told when a route goes over to the page.
struct RouteNotices {
  std::function<void()> lookupThroughPage;
  std::function<void()> listingThroughPage;
};

class RoutedSource : public WorkSource {
 public:
  // makePage: makes the page route, once, when first needed; empty, or nullptr made: there
  // is none.
  RoutedSource(std::shared_ptr<WorkSource> direct,
               std::function<std::shared_ptr<WorkSource>()> makePage, RoutePatience patience,
               RouteNotices notices);

  LinkedWorkId WorkIdOfLink(const Text& link) override;
  // The direct lookup; when it is refused, the lookup through the work's page, if that
  // gives the work.
  WorkLookup LookupWork(const Text& workId) override;
  // The direct lookup; when it is refused (or wants a login its cookie lacks), the lookup
  // through the list's page, if that tells what the list is.
  ListLookup LookupList(const WorksList& list) override;
  // Never nullptr: a list no route can give hands out one Stalled page (NoPageRoute).
  std::unique_ptr<WorksListing> List(const WorksList& list) override;

 private:
  class Listing;

  WorkSource* PageRoute();

  const std::shared_ptr<WorkSource> direct_;
  const std::function<std::shared_ptr<WorkSource>()> makePage_;
  std::shared_ptr<WorkSource> page_;
  const RoutePatience patience_;
  const RouteNotices notices_;
};
