// When a page ends its list: how a page's works stood, and the rule of each order of list,
// as tables of cases.

#include <gtest/gtest.h>

#include <string>

#include "app/collection/list_end.h"

namespace {

TEST(PageTallyTest, PinnedWorksCountForNothingAndOldWorksCountAsKnownButNotHeld) {
  PageTally tally;
  tally.Count(true, WorkStanding::New);
  tally.Count(true, WorkStanding::BeforeRange);
  EXPECT_FALSE(tally.AllKnown()) << "a page of pinned works alone is no page of known works";
  EXPECT_FALSE(tally.AllOlder());
  tally.Count(false, WorkStanding::Owed);
  tally.Count(false, WorkStanding::BeforeRange);
  EXPECT_TRUE(tally.AllKnown());
  EXPECT_FALSE(tally.AllHeld()) << "a work made before the range is not held";
  EXPECT_FALSE(tally.AllOlder());
  tally.Count(false, WorkStanding::AfterRange);
  EXPECT_FALSE(tally.AllKnown()) << "a work newer than the range is not known";
}

// A page tally of the words: K known, O older than the range, N new.
PageTally Tally(const std::string& works) {
  PageTally tally;
  for (char c : works) {
    tally.Count(false, c == 'K' ? WorkStanding::Known : c == 'O' ? WorkStanding::BeforeRange
                                                                 : WorkStanding::New);
  }
  return tally;
}

TEST(ListEndTest, EachOrderOfListEndsByItsOwnRule) {
  const struct {
    ListOrder order;
    std::string works;
    bool last, pastResume, owedLeft, ends;
  } cases[] = {
      // Located posts: a page of known works ends it once nothing owed is left, or at the
      // list's last page; the last page alone does not (the next page, located at its last
      // work, comes back known); a page older than the range does.
      {ListOrder::LocatedPosts, "KKK", false, true, false, true},
      {ListOrder::LocatedPosts, "KKK", false, true, true, false},
      {ListOrder::LocatedPosts, "KKK", true, true, true, true},
      {ListOrder::LocatedPosts, "KNK", true, true, false, false},
      {ListOrder::LocatedPosts, "OOO", false, true, true, true},
      {ListOrder::LocatedPosts, "OKO", false, true, true, false},
      // Posts from the newest: the last page ends it; known works only past where an
      // earlier route stopped, with nothing owed left.
      {ListOrder::NewestPosts, "KNK", true, false, true, true},
      {ListOrder::NewestPosts, "KKK", false, false, false, false},
      {ListOrder::NewestPosts, "KKK", false, true, false, true},
      {ListOrder::NewestPosts, "KKK", false, true, true, false},
      {ListOrder::NewestPosts, "OOO", false, false, true, true},
      {ListOrder::NewestPosts, "NNN", false, true, false, false},
      // Likes and favourites, the last added first: a page of works held ends it, past an
      // earlier route's stop, with nothing owed; old works end nothing.
      {ListOrder::NewestAdded, "KKK", false, true, false, true},
      {ListOrder::NewestAdded, "KKK", false, false, false, false},
      {ListOrder::NewestAdded, "KKK", false, true, true, false},
      {ListOrder::NewestAdded, "OOO", false, true, false, false},
      {ListOrder::NewestAdded, "KOK", false, true, false, false},
      {ListOrder::NewestAdded, "NNN", true, false, true, true},
      // A 合集: to its end, whatever its works are.
      {ListOrder::Episodes, "KKK", false, true, false, false},
      {ListOrder::Episodes, "OOO", false, true, false, false},
      {ListOrder::Episodes, "KKK", true, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.order) << " " << c.works << " last "
                                    << c.last << " past " << c.pastResume << " owed " << c.owedLeft);
    WorksPage page;
    page.verdict = PageVerdict::Works;
    page.order = c.order;
    page.last = c.last;
    page.pastResumePoint = c.pastResume;
    EXPECT_EQ(PageEndsList(page, Tally(c.works), c.owedLeft), c.ends);
  }
}

}  // namespace
