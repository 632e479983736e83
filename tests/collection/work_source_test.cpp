// A collection asks its source of works and nothing else: here a source of the test's own,
// which cuts pages out of a list in memory as the service does and notes where each page
// was asked. Only the videos come from the fake service.

#include <gtest/gtest.h>

#include "app/service/work_links.h"
#include "app/works/located_listing.h"
#include "tests/collection/workflow_fixture.h"

namespace {

class ScriptedSource : public WorkSource {
 public:
  ScriptedSource(const FakeDouyinService& service, const FakeAuthor& author)
      : endpoints_(service.Endpoints()) {
    for (const FakeWork& fake : author.works) {
      Work work;
      work.id = fake.awemeId;
      work.title = Utf8ToLocal(FakeTitleAsShown(fake.desc));
      work.createTime = std::to_string(fake.createTime);
      work.authorSecUid = author.secUid;
      work.authorNickname = Utf8ToLocal(author.nickname);
      work.playUrl = service.PlayUrl(fake.awemeId);
      for (const std::string& url : service.PlayUrls(fake.awemeId)) work.videoMirrors.push_back(url);
      works_.push_back(std::move(work));
    }
  }

  LinkedWorkId WorkIdOfLink(const Text& link) override {
    LinkedWorkId linked;
    linked.workId = WorkIdInLink(link, endpoints_);
    return linked;
  }

  ListLookup LookupList(const WorksList&) override { return {}; }

  WorkLookup LookupWork(const Text& workId) override {
    for (const Work& work : works_) {
      if (work.id == workId) return {DetailVerdict::Work, ServiceRefusal::None, 200, work};
    }
    return {DetailVerdict::NotFound, ServiceRefusal::None, 200, {}};
  }

  // Eight works from the located one, newest first; the last page says so.
  std::unique_ptr<WorksListing> List(const WorksList& list) override {
    return std::make_unique<LocatedListing>(list.at, [this, secUid = list.id](const ListingPoint& point) {
      asked.push_back(point);
      size_t start = 0;
      while (start < works_.size() && works_[start].id != point.workId) ++start;
      WorksPage page;
      if (secUid != works_.front().authorSecUid || start == works_.size()) return page;
      page.verdict = PageVerdict::Works;
      page.status = 200;
      for (size_t i = start; i < works_.size() && i < start + 8; ++i) page.works.push_back(works_[i]);
      page.last = start + 8 >= works_.size();
      return page;
    });
  }

  std::vector<ListingPoint> asked;  // written by the collection's one worker

 private:
  ServiceEndpoints endpoints_;
  std::vector<Work> works_;
};

class WorkSourceTest : public WorkflowFixture {};

TEST_F(WorkSourceTest, CollectionAsksItsSourceAndPagesFromTheLastWorkOfEachPage) {
  const FakeAuthor author = MakeFakeAuthor(61, "来源作者", 20, 3000);
  service.AddAuthor(author);  // for the videos
  const auto source = std::make_shared<ScriptedSource>(service, author);
  workflow->makeSource = [source](const ServiceSession&) { return source; };
  const auto& w = author.works;
  for (int known : {5, 6, 7}) state->seenSet.Add(w[known].awemeId);

  Collect(service.DesktopLink(w[0].awemeId));

  // Each page is asked at the last work of the one before, with the time of the last work
  // taken as new; the listing ends at a page of known works.
  const auto time = [&](int i) { return std::to_string(w[i].createTime); };
  const std::vector<std::pair<std::string, std::string>> expected = {
      {w[0].awemeId, time(0)}, {w[7].awemeId, time(4)}, {w[14].awemeId, time(14)}, {w[19].awemeId, time(19)}};
  std::vector<std::pair<std::string, std::string>> asked;
  for (const ListingPoint& point : source->asked) asked.push_back({point.workId, point.createTime});
  EXPECT_EQ(asked, expected);

  ASSERT_EQ(desktop->RowCount(), 17);
  EXPECT_EQ(NoticeTexts().back(), SummaryText(17, 0));
  int row = 0;
  for (int i = 0; i < 20; ++i) {
    if (i >= 5 && i <= 7) continue;
    SCOPED_TRACE(i);
    EXPECT_EQ(Cell(row, 2), w[i].awemeId);
    EXPECT_EQ(Record(author.nickname, row + 1), w[i].awemeId + " " + service.PlayUrl(w[i].awemeId));
    EXPECT_EQ(ReadFileBytes(VideoPath(author.nickname, row)), FakeVideoBytes(w[i].awemeId, 3000));
    ++row;
  }
  // Nothing but the videos reached the service.
  for (FakeRoute route : {FakeRoute::ShortLink, FakeRoute::Detail, FakeRoute::Listing}) {
    EXPECT_EQ(service.CountRequests(route), 0);
  }
}

}  // namespace
