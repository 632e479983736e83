// The collection's page route without an engine: the direct route is the fake service, the
// page route a scripted source that answers as the author's web page does (the newest works
// first, pinned ones heading the first answer, then answer after answer as the list
// scrolls). What is checked is the collection's part: when it goes over to the page, where
// it goes on, when it ends, and that no work is listed twice or missed.

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>

#include "app/messages/page_route_texts.h"
#include "app/works/located_listing.h"
#include "tests/collection/scripted_page.h"
#include "tests/collection/workflow_fixture.h"
#include "tests/support/fake_service_modes.h"

namespace {

class PageRouteListingTest : public WorkflowFixture {
 protected:
  void UsePage(const FakeAuthor& author, size_t perAnswer = 18) {
    page = std::make_shared<ScriptedPage>(service, author, perAnswer);
    Wire();
  }
  void Wire() {
    workflow->makePageSource = [this] { return page; };
  }
  // The ids of the rows, in order.
  std::vector<std::string> RowIds() const {
    std::vector<std::string> ids;
    for (int r = 0; r < desktop->RowCount(); ++r) ids.push_back(Cell(r, 2));
    return ids;
  }
  static std::vector<std::string> IdsOf(const FakeAuthor& author, size_t from, size_t to) {
    std::vector<std::string> ids;
    for (size_t i = from; i < to; ++i) ids.push_back(author.works[i].awemeId);
    return ids;
  }
  bool Noticed(const Text& notice) const {
    const std::vector<std::string> texts = NoticeTexts();
    return std::find(texts.begin(), texts.end(), LocalToUtf8(notice)) != texts.end();
  }

  std::shared_ptr<ScriptedPage> page;
};

TEST_F(PageRouteListingTest, RefusedThirdPageGoesOnFromTheNewestWithoutTwiceOrMissing) {
  const FakeAuthor author = MakeFakeAuthor(81, "第三页的作者", 60, 1000);
  service.AddAuthor(author);
  service.SetListingLimit({14, FakeFault::BareStatus, ""});
  UsePage(author);
  Collect(service.ShortLink(author.works[0].awemeId));

  EXPECT_EQ(RowIds(), IdsOf(author, 0, 60));
  EXPECT_EQ(NoticeTexts().back(), SummaryText(60, 0));
  EXPECT_TRUE(Noticed(ListingThroughPageNotice(15)));
  // The refused page was asked as often as before; the page was opened once and scrolled
  // to its end: 60 works, 18 an answer.
  EXPECT_EQ(LocatedIds().size(), 2u + 1u + static_cast<size_t>(timings.emptyPageRetries));
  EXPECT_EQ(page->Opened(), 1);
  EXPECT_EQ(page->Asked(), 4);
  EXPECT_EQ(page->Lookups(), 0) << "the direct lookup was answered";
}

TEST_F(PageRouteListingTest, RefusedLookupAndListingGoThroughThePageAndALaterRunEndsAtKnownWorks) {
  FakeAuthor author = MakeFakeAuthor(82, "只给网页的作者", 40, 1000);
  // Two old works pinned: they head the first answer.
  author.works[30].pinned = true;
  author.works[35].pinned = true;
  service.AddAuthor(author);
  ApplyFakeServiceMode(service, FakeServiceMode::EmptyBody);
  UsePage(author);
  Collect(service.ShortLink(author.works[0].awemeId));

  std::vector<std::string> first = {author.works[30].awemeId, author.works[35].awemeId};
  for (int i = 0; i < 40; ++i) {
    if (i != 30 && i != 35) first.push_back(author.works[i].awemeId);
  }
  EXPECT_EQ(RowIds(), first);
  EXPECT_EQ(NoticeTexts().back(), SummaryText(40, 0));
  EXPECT_TRUE(Noticed(LookupThroughPageNotice()));
  EXPECT_EQ(page->Lookups(), 1);

  // Three new works: the next run lists them and ends at the first page of known works;
  // the known pinned works at the head of the first answer do not end it.
  std::vector<FakeWork> fresh = MakeFakeAuthor(83, "x", 3, 1000).works;
  for (FakeWork& w : fresh) w.createTime += 10000000;
  service.PublishWorks(author.secUid, fresh);
  author.works.insert(author.works.begin(), fresh.begin(), fresh.end());
  page->Replace(author);
  NewRun();
  Wire();
  Collect(service.ShortLink(fresh[0].awemeId));
  EXPECT_EQ(RowIds(), IdsOf(author, 0, 3));
  EXPECT_EQ(Cell(0, 0), "41");
  EXPECT_EQ(NoticeTexts().back(), SummaryText(3, 0));
  EXPECT_EQ(page->Asked(), 3 + 2) << "the first run's three answers, then two";
}

TEST_F(PageRouteListingTest, PageThatStopsBringingWorksEndsTheListingSayingSo) {
  const FakeAuthor author = MakeFakeAuthor(84, "停住的作者", 50, 1000);
  service.AddAuthor(author);
  ApplyFakeServiceMode(service, FakeServiceMode::ListingRefused);
  UsePage(author);
  page->StallAt(1);
  Collect(service.ShortLink(author.works[0].awemeId));

  EXPECT_EQ(RowIds(), IdsOf(author, 0, 18));
  EXPECT_EQ(NoticeTexts().back(), SummaryText(18, 0, LocalToUtf8(PageStalledNotice(18, PageStall::NoNewWorks, false))));
  EXPECT_EQ(page->Asked(), 2) << "a stalled page is not asked again";
}

// A direct source whose every page is the same two pinned works: a hostile or broken list.
class PinnedOnlySource : public WorkSource {
 public:
  PinnedOnlySource(const FakeDouyinService& service, const FakeAuthor& author)
      : page_(service, author, 18), author_(author) {}
  LinkedWorkId WorkIdOfLink(const Text&) override {
    LinkedWorkId linked;
    linked.workId = author_.works[0].awemeId;
    return linked;
  }
  ListLookup LookupList(const WorksList&) override { return {}; }
  WorkLookup LookupWork(const Text&) override {
    WorkLookup lookup;
    lookup.verdict = DetailVerdict::Work;
    lookup.work = page_.WorkOf(author_.works[0]);
    return lookup;
  }
  std::unique_ptr<WorksListing> List(const WorksList& list) override {
    return std::make_unique<LocatedListing>(list.at, [this](const ListingPoint&) {
      ++asked;
      WorksPage page;
      page.verdict = PageVerdict::Works;
      page.works = {page_.WorkOf(author_.works[0]), page_.WorkOf(author_.works[1])};
      return page;
    });
  }
  std::atomic<int> asked{0};

 private:
  ScriptedPage page_;
  const FakeAuthor author_;
};

TEST_F(PageRouteListingTest, PageOfPinnedWorksAloneIsNotAskedForEver) {
  FakeAuthor author = MakeFakeAuthor(85, "只有置顶的作者", 2, 1000);
  for (FakeWork& w : author.works) w.pinned = true;
  service.AddAuthor(author);
  auto source = std::make_shared<PinnedOnlySource>(service, author);
  workflow->makeSource = [source](const ServiceSession&) { return source; };
  Collect(service.ShortLink(author.works[0].awemeId));
  EXPECT_EQ(RowIds(), IdsOf(author, 0, 2));
  EXPECT_EQ(source->asked, 2) << "the second ask, at the last pinned work, came again";
}

}  // namespace

namespace {

TEST_F(PageRouteListingTest, ListCutShortGoesOnFromTheLinkOfItsLastWorkWhenThatWorkEndsAnAnswer) {
  const FakeAuthor author = MakeFakeAuthor(85, "接着列的作者", 60, 1000);
  service.AddAuthor(author);
  ApplyFakeServiceMode(service, FakeServiceMode::EmptyBody);
  UsePage(author);
  page->StallAt(2);
  Collect(service.ShortLink(author.works[0].awemeId));
  EXPECT_EQ(RowIds(), IdsOf(author, 0, 36));

  // The link of the last work listed, which is the last of an answer: the page route goes
  // past it to the works after it, rather than ending at that answer of known works.
  NewRun();
  page = std::make_shared<ScriptedPage>(service, author, 18);
  Wire();
  Collect(service.DesktopLink(author.works[35].awemeId));
  EXPECT_EQ(RowIds(), IdsOf(author, 36, 60));
  EXPECT_EQ(NoticeTexts().back(), SummaryText(24, 0));
}

}  // namespace
