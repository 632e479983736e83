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
#include "tests/collection/workflow_fixture.h"
#include "tests/support/fake_service_modes.h"

namespace {

// The author's page as the page route reads it: answers of perAnswer works.
class ScriptedPage : public WorkSource {
 public:
  ScriptedPage(const FakeDouyinService& service, const FakeAuthor& author, size_t perAnswer)
      : service_(service), author_(author), perAnswer_(perAnswer) {}

  LinkedWorkId WorkIdOfLink(const Text&) override { return {}; }
  WorkLookup LookupWork(const Text& workId) override {
    WorkLookup lookup;
    lookup.verdict = DetailVerdict::NotFound;
    for (const FakeWork& w : author_.works) {
      if (w.awemeId == workId) {
        lookup.verdict = DetailVerdict::Work;
        lookup.work = WorkOf(w);
      }
    }
    std::lock_guard lock(mutex_);
    ++lookups_;
    return lookup;
  }
  WorksPage AuthorPage(const Text&, const ListingPoint& point) override {
    std::lock_guard lock(mutex_);
    answer_ = point.workId.empty() || point.workId != last_ ? 0 : answer_ + 1;
    if (point.workId.empty() || point.workId != last_) ++opened_;
    ++asked_;
    WorksPage page;
    if (stallAt_ >= 0 && answer_ >= static_cast<size_t>(stallAt_)) {
      page.verdict = PageVerdict::Stalled;
      return page;
    }
    // Pinned works head the first answer; the others follow, newest first.
    std::vector<const FakeWork*> order;
    for (const FakeWork& w : author_.works) {
      if (w.pinned) order.push_back(&w);
    }
    const size_t pinned = order.size();
    for (const FakeWork& w : author_.works) {
      if (!w.pinned) order.push_back(&w);
    }
    const size_t from = answer_ == 0 ? 0 : std::min(order.size(), pinned + answer_ * perAnswer_);
    const size_t to = std::min(order.size(), (answer_ == 0 ? pinned : from) + perAnswer_);
    page.verdict = PageVerdict::Works;
    for (size_t i = from; i < to; ++i) page.works.push_back(WorkOf(*order[i]));
    page.last = to == order.size();
    if (page.works.empty()) page.verdict = PageVerdict::End;
    else last_ = page.works.back().id;
    return page;
  }

  void StallAt(int answer) { stallAt_ = answer; }
  int Opened() const { std::lock_guard lock(mutex_); return opened_; }
  int Asked() const { std::lock_guard lock(mutex_); return asked_; }
  int Lookups() const { std::lock_guard lock(mutex_); return lookups_; }
  void Replace(const FakeAuthor& author) { std::lock_guard lock(mutex_); author_ = author; }

  Work WorkOf(const FakeWork& w) const {
    Work work;
    work.id = w.awemeId;
    work.title = Utf8ToLocal(w.desc);
    work.createTime = std::to_string(w.createTime);
    work.authorSecUid = author_.secUid;
    work.authorNickname = Utf8ToLocal(author_.nickname);
    for (const std::string& url : service_.PlayUrls(w.awemeId)) work.videoMirrors.push_back(url);
    work.playUrl = work.videoMirrors.front();
    work.pinned = w.pinned;
    return work;
  }

 private:
  const FakeDouyinService& service_;
  FakeAuthor author_;
  const size_t perAnswer_;
  mutable std::mutex mutex_;
  Text last_;
  size_t answer_ = 0;
  int stallAt_ = -1;
  int opened_ = 0, asked_ = 0, lookups_ = 0;
};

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
  EXPECT_EQ(NoticeTexts().back(), SummaryText(18, 0, LocalToUtf8(PageStalledNotice(18))));
  EXPECT_EQ(page->Asked(), 2) << "a stalled page is not asked again";
}

// A direct source whose every page is the same two pinned works: a hostile or broken list.
class PinnedOnlySource : public WorkSource {
 public:
  PinnedOnlySource(const FakeDouyinService& service, const FakeAuthor& author)
      : page_(service, author, 18), author_(author) {}
  LinkedWorkId WorkIdOfLink(const Text&) override { return {author_.works[0].awemeId, {}}; }
  WorkLookup LookupWork(const Text&) override {
    WorkLookup lookup;
    lookup.verdict = DetailVerdict::Work;
    lookup.work = page_.WorkOf(author_.works[0]);
    return lookup;
  }
  WorksPage AuthorPage(const Text&, const ListingPoint&) override {
    ++asked;
    WorksPage page;
    page.verdict = PageVerdict::Works;
    page.works = {page_.WorkOf(author_.works[0]), page_.WorkOf(author_.works[1])};
    return page;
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
