// The two routes as one source, with sources of the test's own: a lookup the direct route
// refuses goes through the page; a list's page refused on the direct route is asked again,
// then the list goes on through the page route from its start, once, with its notice; the
// page route's pages say when they lie past where the direct route stopped (an author's
// posts by when they were made, a list of likes by its place); without a page route the
// refusal stands, and a list only a page can give says so.

#include "app/collection/routed_source.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

Work WorkNamed(const std::string& id, int made, bool pinned = false) {
  Work work;
  work.id = id;
  work.createTime = std::to_string(made);
  work.pinned = pinned;
  return work;
}

WorksPage PageOf(std::vector<Work> works, bool last = false) {
  WorksPage page;
  page.verdict = PageVerdict::Works;
  page.works = std::move(works);
  page.last = last;
  return page;
}

WorksPage Refused() { return WorksPage{}; }

// A source whose lists hand out the pages given, then the end; it counts what it was asked.
class GivenPages : public WorkSource {
 public:
  GivenPages(std::deque<WorksPage> pages, ListOrder order, ListVerdict lookup = ListVerdict::Found)
      : pages_(std::move(pages)), order_(order), lookup_(lookup) {}

  LinkedWorkId WorkIdOfLink(const Text&) override { return {}; }
  WorkLookup LookupWork(const Text&) override { return {}; }
  ListLookup LookupList(const WorksList&) override {
    ++lookups;
    ListLookup lookup;
    lookup.verdict = lookup_;
    return lookup;
  }
  std::unique_ptr<WorksListing> List(const WorksList&) override {
    ++listings;
    class Given : public WorksListing {
     public:
      explicit Given(GivenPages& source) : source_(source) {}
      WorksPage Next() override {
        ++source_.asked;
        WorksPage page;
        page.verdict = PageVerdict::End;
        if (!source_.pages_.empty()) {
          page = source_.pages_.front();
          source_.pages_.pop_front();
        }
        page.order = source_.order_;
        return page;
      }

     private:
      GivenPages& source_;
    };
    return std::make_unique<Given>(*this);
  }

  int asked = 0, listings = 0, lookups = 0;

 private:
  std::deque<WorksPage> pages_;
  const ListOrder order_;
  const ListVerdict lookup_;
};

struct Routes {
  std::shared_ptr<GivenPages> direct;
  std::shared_ptr<GivenPages> page;  // nullptr: no page route
  int notices = 0;

  RoutedSource Source() {
    std::function<std::shared_ptr<WorkSource>()> makePage;
    if (page) makePage = [this] { return page; };
    return RoutedSource(direct, makePage, RoutePatience{2, 0}, {nullptr, [this] { ++notices; }});
  }
};

// What the pages of a whole listing were: their works' ids, and whether each lay past the
// direct route's stop.
std::vector<std::pair<std::string, bool>> Walk(WorksListing& listing) {
  std::vector<std::pair<std::string, bool>> seen;
  for (WorksPage page = listing.Next(); page.verdict == PageVerdict::Works; page = listing.Next()) {
    std::string ids;
    for (const Work& w : page.works) ids += w.id;
    seen.emplace_back(ids, page.pastResumePoint);
  }
  return seen;
}

TEST(RoutedSourceTest, RefusedDirectPageIsAskedAgainThenTheListGoesOnThroughThePageFromItsStart) {
  // Posts by when they were made: the direct route met b (made at 8) before it was refused;
  // the page route's pages lie past it from a work made before b, not at b itself.
  Routes routes{std::make_shared<GivenPages>(
                    std::deque<WorksPage>{PageOf({WorkNamed("a", 9), WorkNamed("b", 8)}), Refused(),
                                          Refused(), Refused()},
                    ListOrder::LocatedPosts),
                std::make_shared<GivenPages>(
                    std::deque<WorksPage>{PageOf({WorkNamed("p", 1, true), WorkNamed("a", 9)}),
                                          PageOf({WorkNamed("b", 8)}), PageOf({WorkNamed("c", 7)}),
                                          PageOf({WorkNamed("d", 6)}, true)},
                    ListOrder::NewestPosts)};
  RoutedSource source = routes.Source();
  const auto listing = source.List({ListKind::AuthorPosts, "u", {"a", "9"}});
  EXPECT_EQ(Walk(*listing), (std::vector<std::pair<std::string, bool>>{
                                {"ab", true}, {"pa", false}, {"b", false}, {"c", true}, {"d", true}}));
  EXPECT_EQ(routes.direct->asked, 1 + 3) << "the refused page asked thrice";
  EXPECT_EQ(routes.page->listings, 1);
  EXPECT_EQ(routes.notices, 1);
}

TEST(RoutedSourceTest, ListOfLikesLiesPastTheDirectStopFromTheWorkAfterIt) {
  // Likes: their order says nothing of when works were made; only the place counts.
  Routes routes{std::make_shared<GivenPages>(
                    std::deque<WorksPage>{PageOf({WorkNamed("x", 1), WorkNamed("y", 9)}), Refused(),
                                          Refused(), Refused()},
                    ListOrder::NewestAdded),
                std::make_shared<GivenPages>(
                    std::deque<WorksPage>{PageOf({WorkNamed("x", 1)}), PageOf({WorkNamed("y", 9)}),
                                          PageOf({WorkNamed("z", 99)}, true)},
                    ListOrder::NewestAdded)};
  RoutedSource source = routes.Source();
  const auto listing = source.List({ListKind::AuthorLikes, "u", {}});
  EXPECT_EQ(Walk(*listing), (std::vector<std::pair<std::string, bool>>{
                                {"xy", true}, {"x", false}, {"y", false}, {"z", true}}));
}

TEST(RoutedSourceTest, WithoutAPageRouteTheRefusalStandsAndAPageOnlyListSaysSo) {
  Routes refused{std::make_shared<GivenPages>(std::deque<WorksPage>{Refused(), Refused(), Refused()},
                                              ListOrder::Episodes, ListVerdict::Refused),
                 nullptr};
  RoutedSource source = refused.Source();
  EXPECT_EQ(source.LookupList({ListKind::Mix, "1", {}}).verdict, ListVerdict::Refused);
  EXPECT_EQ(source.List({ListKind::Mix, "1", {}})->Next().verdict, PageVerdict::Refused);
  EXPECT_EQ(refused.direct->asked, 3);
  EXPECT_EQ(refused.notices, 0);

  // An author's posts from the newest: the direct route has no such list.
  class NoLists : public GivenPages {
   public:
    NoLists() : GivenPages({}, ListOrder::LocatedPosts) {}
    std::unique_ptr<WorksListing> List(const WorksList&) override { return nullptr; }
  };
  RoutedSource none(std::make_shared<NoLists>(), nullptr, RoutePatience{2, 0}, {});
  const WorksPage page = none.List({ListKind::AuthorPosts, "u", {}})->Next();
  EXPECT_EQ(page.verdict, PageVerdict::Stalled);
  EXPECT_EQ(page.stall, PageStall::NoPageRoute);
}

TEST(RoutedSourceTest, ListLookupGoesToThePageWhenRefusedOrWhenTheCookieHoldsNoLogin) {
  for (const ListVerdict direct : {ListVerdict::Refused, ListVerdict::NeedsLogin}) {
    Routes routes{std::make_shared<GivenPages>(std::deque<WorksPage>{}, ListOrder::NewestAdded, direct),
                  std::make_shared<GivenPages>(std::deque<WorksPage>{}, ListOrder::NewestAdded)};
    RoutedSource source = routes.Source();
    EXPECT_EQ(source.LookupList({ListKind::OwnFavourites, "", {}}).verdict, ListVerdict::Found);
    EXPECT_EQ(routes.page->lookups, 1);
  }
  // A direct answer that says what the list is needs no page.
  Routes found{std::make_shared<GivenPages>(std::deque<WorksPage>{}, ListOrder::Episodes, ListVerdict::NotFound),
               std::make_shared<GivenPages>(std::deque<WorksPage>{}, ListOrder::Episodes)};
  RoutedSource source = found.Source();
  EXPECT_EQ(source.LookupList({ListKind::Mix, "1", {}}).verdict, ListVerdict::NotFound);
  EXPECT_EQ(found.page->lookups, 0);
}

}  // namespace
