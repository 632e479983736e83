// Lists beyond an author's posts with the system's real browser and the real window: the
// service answers only its own pages' signed requests, so each list is read through its web
// page (a 合集's, an author's 喜欢 tab, the user's own 收藏), scrolled as a person scrolls it.
// A 合集 in episode order and its later episodes, an author's likes of many authors and the
// later likes, a hidden 喜欢 tab, "我的收藏" before and after a login, a batch of an author
// and two lists, and "更新全部作者" over authors and lists.

#include <gtest/gtest.h>

#include "app/messages/list_texts.h"
#include "tests/browser/real_browser/page_route_fixture.h"
#include "tests/desktop/window_captions.h"

namespace {

class ListsThroughPagesTest : public PageRouteTest {
 protected:
  // The rows the last collection added (those after rowsBefore), one per work, numbered from
  // first on: each with its record in section and its whole video in the folder of the same
  // name.
  void ExpectListed(const std::string& section, const std::vector<const FakeWork*>& works, int first = 1) {
    ASSERT_EQ(window.WorkList()->model()->rowCount() - rowsBefore, static_cast<int>(works.size()));
    const std::map<std::string, std::string> records = RecordsOf(*state, section);
    for (size_t k = 0; k < works.size(); ++k) {
      SCOPED_TRACE("row " + std::to_string(k));
      const int r = rowsBefore + static_cast<int>(k);
      const FakeWork& w = *works[k];
      const std::string number = std::to_string(first + static_cast<int>(k));
      EXPECT_EQ(Cell(r, 0), number);
      EXPECT_EQ(Cell(r, 2), w.awemeId);
      EXPECT_EQ(Cell(r, 3), "真");
      const auto record = records.find(number);
      ASSERT_NE(record, records.end());
      EXPECT_EQ(record->second.rfind(w.awemeId + " ", 0), 0u) << record->second;
      EXPECT_TRUE(FileBytes(saveFolder / section / (number + "、" + FakeTitleAsSaved(w.desc) + ".mp4")) ==
                  FakeVideoBytes(w.awemeId, w.videoSize));
    }
  }
  // The rows so far: what the next collection adds comes after them.
  void NextCollection() { rowsBefore = window.WorkList()->model()->rowCount(); }
  int rowsBefore = 0;
  // The list API's requests since the test began were the page's, signed by it.
  void ExpectSignedByThePage(FakeRoute route) {
    int answered = 0;
    for (const FakeRequest& r : RequestsSinceStart()) {
      if (r.route != route) continue;
      if (r.target.find("&a_bogus=") != std::string::npos) ++answered;
    }
    EXPECT_GT(answered, 0);
  }
  // The value of key (UTF-8) in the section name.
  std::string Section(const std::string& name, const std::string& key) {
    return RecordsOf(*state, name)[Utf8ToLocal(key)];
  }
};


TEST_F(ListsThroughPagesTest, MixOfThirtyEpisodesThenThreeNewOnesNumberedInEpisodeOrder) {
  const FakeAuthor author = MakeFakeAuthor(201, "连载故事的作者", 40, 1500);
  const std::string mixId = "7301234567000000201";
  ApplyFakeServiceMode(service, FakeServiceMode::PageOnly);
  ASSERT_NO_FATAL_FAILURE(Start(author));
  service.AddMix({mixId, "夏夜故事", author.secUid, FakeIdsOf(FakeOldestFirst(author, 0, 30))});

  ASSERT_NO_FATAL_FAILURE(Collect(service.MixPage(mixId)));
  EXPECT_EQ(BalloonText(), "当前作者已采集完毕，累计采集作品30，其中成功下载30个，下载失败0个。");
  ExpectListed("合集-夏夜故事", FakeOldestFirst(author, 0, 30));
  EXPECT_EQ(Section("合集-夏夜故事", "来源"), service.MixPage(mixId));
  ExpectSignedByThePage(FakeRoute::MixListing);
  EXPECT_EQ(CountSinceStart(FakeRoute::Listing), 0) << "the author's posts are not listed";

  // Three episodes later, from the 合集's share link: only those, under the next numbers.
  service.AddEpisodes(mixId, FakeIdsOf(FakeOldestFirst(author, 30, 33)));
  NextCollection();
  ASSERT_NO_FATAL_FAILURE(Collect(service.MixShortLink(mixId)));
  EXPECT_EQ(BalloonText(), "当前作者已采集完毕，累计采集作品3，其中成功下载3个，下载失败0个。");
  ExpectListed("合集-夏夜故事", FakeOldestFirst(author, 30, 33), 31);
  EXPECT_EQ(RecordsOf(*state, "合集-夏夜故事").size(), 1u + 33u);
}

TEST_F(ListsThroughPagesTest, LikesOfOneHundredTwentyWorksOfFortyAuthorsThenFiveNewLikes) {
  FakeAuthor fan = MakeFakeAuthor(202, "爱看视频的小周", 1, 1500);
  ApplyFakeServiceMode(service, FakeServiceMode::PageOnly);
  std::vector<FakeAuthor> authors;
  for (int a = 0; a < 40; ++a) {
    authors.push_back(MakeFakeAuthor(210 + a, "被点赞的作者" + std::to_string(a), 3, 1500));
    service.AddAuthor(authors.back());
  }
  std::vector<const FakeWork*> liked;
  for (int k = 0; k < 120; ++k) liked.push_back(&authors[k % 40].works[k / 40]);
  ASSERT_NO_FATAL_FAILURE(Start(fan));
  service.AddLikes(fan.secUid, FakeIdsOf(liked));

  ASSERT_NO_FATAL_FAILURE(Collect(service.LikesPage(fan.secUid)));
  EXPECT_EQ(BalloonText(), "当前作者已采集完毕，累计采集作品120，其中成功下载120个，下载失败0个。");
  ExpectListed("爱看视频的小周的喜欢", liked);
  EXPECT_EQ(Section("爱看视频的小周的喜欢", "来源"), service.LikesPage(fan.secUid));
  ExpectSignedByThePage(FakeRoute::LikesListing);

  const FakeAuthor late = MakeFakeAuthor(260, "新点赞的作者", 5, 1500);
  service.AddAuthor(late);
  std::vector<const FakeWork*> newer;
  for (const FakeWork& w : late.works) newer.push_back(&w);
  service.AddLikes(fan.secUid, FakeIdsOf(newer));
  const int answersBefore = CountSinceStart(FakeRoute::LikesListing);
  NextCollection();
  ASSERT_NO_FATAL_FAILURE(Collect(service.LikesPage(fan.secUid)));
  EXPECT_EQ(BalloonText(), "当前作者已采集完毕，累计采集作品5，其中成功下载5个，下载失败0个。");
  ExpectListed("爱看视频的小周的喜欢", newer, 121);
  // The first answer (the five and thirteen held), then one of works held ends it; the
  // direct requests refused on the way count too (three of them, unsigned).
  EXPECT_LE(CountSinceStart(FakeRoute::LikesListing) - answersBefore, 3 + 2 * 5);
}

TEST_F(ListsThroughPagesTest, HiddenLikesTabIsNamedInANoticeAndNothingIsWritten) {
  FakeAuthor shy = MakeFakeAuthor(203, "不给看喜欢的人", 2, 1500);
  shy.likesHidden = true;
  ApplyFakeServiceMode(service, FakeServiceMode::PageOnly);
  ASSERT_NO_FATAL_FAILURE(Start(shy));
  service.AddLikes(shy.secUid, {shy.works[0].awemeId});

  ASSERT_NO_FATAL_FAILURE(Collect(service.LikesPage(shy.secUid)));
  EXPECT_EQ(BalloonText(), "「不给看喜欢的人的喜欢」没有公开：作者隐藏了喜欢列表，无法采集，没有写入任何内容。");
  EXPECT_EQ(window.WorkList()->model()->rowCount(), 0);
  EXPECT_TRUE(RecordsOf(*state, "不给看喜欢的人的喜欢").empty());
  EXPECT_FALSE(fs::exists(saveFolder / "不给看喜欢的人的喜欢"));
  EXPECT_EQ(CountSinceStart(FakeRoute::LikesListing), 0) << "the page asked no likes";
}

TEST_F(ListsThroughPagesTest, OwnFavouritesWantALoginAndComeAfterIt) {
  const FakeAuthor author = MakeFakeAuthor(204, "被收藏的作者", 25, 1500);
  ApplyFakeServiceMode(service, FakeServiceMode::PageOnly);
  ASSERT_NO_FATAL_FAILURE(Start(author));
  std::vector<const FakeWork*> saved;
  for (size_t k = 0; k < 25; k += 1) saved.push_back(&author.works[k]);
  service.AddOwnFavourites(FakeIdsOf(saved));

  // Before a login: the menu's entry takes no click, and the pasted link says why.
  EXPECT_FALSE(ClickMenuEntry(window, Q("登录抖音"), Q("我的收藏")));
  ASSERT_NO_FATAL_FAILURE(Collect(service.OwnFavouritesPage()));
  EXPECT_EQ(BalloonText(), "「我的收藏」需要登录抖音才能采集，没有写入任何内容：请点击“登录抖音”登录后再采集一次。");
  EXPECT_EQ(window.WorkList()->model()->rowCount(), 0);
  EXPECT_FALSE(fs::exists(saveFolder / "我的收藏"));

  // The login inside Trawlix, then "我的收藏" from the login's menu.
  ASSERT_NO_FATAL_FAILURE(LogInInsideTrawlix());
  ASSERT_TRUE(ClickMenuEntry(window, Q("已登录抖音"), Q("我的收藏")));
  ASSERT_NO_FATAL_FAILURE(WaitForTheEnd());
  EXPECT_EQ(BalloonText(), "当前作者已采集完毕，累计采集作品25，其中成功下载25个，下载失败0个。");
  ExpectListed("我的收藏", saved);
  EXPECT_EQ(Section("我的收藏", "来源"), service.OwnFavouritesPage());
  ExpectSignedByThePage(FakeRoute::FavouritesListing);
}

TEST_F(ListsThroughPagesTest, BatchOfAnAuthorAMixAndLikesCollectsEachIntoItsOwnFolder) {
  const FakeAuthor author = MakeFakeAuthor(205, "批量里的作者", 12, 1500);
  const FakeAuthor series = MakeFakeAuthor(206, "批量里的连载", 8, 1500);
  const FakeAuthor fan = MakeFakeAuthor(207, "批量里的粉丝", 1, 1500);
  ApplyFakeServiceMode(service, FakeServiceMode::PageOnly);
  service.AddAuthor(series);
  service.AddAuthor(fan);
  ASSERT_NO_FATAL_FAILURE(Start(author));
  const std::string mixId = "7301234567000000206";
  service.AddMix({mixId, "批量合集", series.secUid, FakeIdsOf(FakeOldestFirst(series, 0, 6))});
  // The likes hold two works of the author: saved in the author's folder and in the list's.
  service.AddLikes(fan.secUid, {author.works[2].awemeId, series.works[0].awemeId, author.works[5].awemeId});

  ASSERT_NO_FATAL_FAILURE(Collect("作者 " + service.ShortLink(author.works[0].awemeId) + "\n合集 " +
                                  service.MixPage(mixId) + "\n喜欢 " + service.LikesPage(fan.secUid)));
  EXPECT_EQ(BalloonText(),
            "批量采集已完毕：共3个链接，采集了1个作者和2个列表，累计采集作品21，其中成功下载21个，下载失败0个。"
            "\n「批量里的作者」采集作品12个，下载失败0个。"
            "\n「合集-批量合集」采集作品6个，下载失败0个。"
            "\n「批量里的粉丝的喜欢」采集作品3个，下载失败0个。");
  EXPECT_EQ(RecordsOf(*state, "批量里的作者").size(), 12u);
  EXPECT_EQ(RecordsOf(*state, "合集-批量合集").size(), 1u + 6u);
  EXPECT_EQ(RecordsOf(*state, "批量里的粉丝的喜欢").size(), 1u + 3u);
  for (const auto& [number, w] : {std::pair<int, const FakeWork*>{1, &author.works[2]}, {3, &author.works[5]}}) {
    EXPECT_TRUE(FileBytes(saveFolder / "批量里的粉丝的喜欢" /
                          (std::to_string(number) + "、" + FakeTitleAsSaved(w->desc) + ".mp4")) ==
                FakeVideoBytes(w->awemeId, w->videoSize));
  }
}

TEST_F(ListsThroughPagesTest, UpdateAllBringsTwoAuthorsAndTwoListsUpToDate) {
  FakeAuthor a = MakeFakeAuthor(208, "更新里的作者甲", 10, 1500);
  FakeAuthor b = MakeFakeAuthor(209, "更新里的作者乙", 6, 1500);
  const FakeAuthor fan = MakeFakeAuthor(270, "更新里的粉丝", 1, 1500);
  ApplyFakeServiceMode(service, FakeServiceMode::PageOnly);
  service.AddAuthor(b);
  service.AddAuthor(fan);
  ASSERT_NO_FATAL_FAILURE(Start(a));
  const std::string mixId = "7301234567000000208";
  service.AddMix({mixId, "甲的合集", a.secUid, FakeIdsOf(FakeOldestFirst(a, 0, 5))});
  service.AddLikes(fan.secUid, {b.works[0].awemeId, b.works[1].awemeId});
  for (const std::string& link : {service.ShortLink(a.works[0].awemeId), service.ShortLink(b.works[0].awemeId),
                                  service.MixPage(mixId), service.LikesPage(fan.secUid)}) {
    NextCollection();
    ASSERT_NO_FATAL_FAILURE(Collect(link));
  }
  // Since then: a published two works, both new episodes of its 合集; the fan liked one
  // more of b's works.
  std::vector<FakeWork> published = MakeFakeAuthor(280, "x", 2, 1500).works;
  for (size_t i = 0; i < published.size(); ++i) {
    published[i].createTime = a.works[0].createTime + 1000 - static_cast<std::int64_t>(i);
  }
  service.PublishWorks(a.secUid, published);
  a.works.insert(a.works.begin(), published.begin(), published.end());
  service.AddEpisodes(mixId, {published[1].awemeId, published[0].awemeId});
  service.AddLikes(fan.secUid, {b.works[3].awemeId});

  NextCollection();
  QTest::mouseClick(window.UpdateAllButton(), Qt::LeftButton);
  ASSERT_NO_FATAL_FAILURE(WaitForTheEnd());
  EXPECT_EQ(BalloonText(),
            "更新全部作者已完毕：共2个作者和2个列表，更新了4个，累计采集作品5，其中成功下载5个，下载失败0个。"
            "\n「更新里的作者甲」采集作品2个，下载失败0个。"
            "\n「合集-甲的合集」采集作品2个，下载失败0个。"
            "\n「更新里的粉丝的喜欢」采集作品1个，下载失败0个。"
            "\n其余1个作者没有新作品。");
  EXPECT_EQ(RecordsOf(*state, "更新里的作者甲").size(), 12u);
  EXPECT_EQ(RecordsOf(*state, "更新里的作者乙").size(), 6u);
  EXPECT_EQ(RecordsOf(*state, "合集-甲的合集").size(), 1u + 7u);
  EXPECT_EQ(RecordsOf(*state, "更新里的粉丝的喜欢").size(), 1u + 3u);
  EXPECT_EQ(Section("合集-甲的合集", "6").rfind(published[1].awemeId + " ", 0), 0u);
  EXPECT_EQ(Section("合集-甲的合集", "7").rfind(published[0].awemeId + " ", 0), 0u);
  EXPECT_EQ(Section("更新里的粉丝的喜欢", "3").rfind(b.works[3].awemeId + " ", 0), 0u);
}

}  // namespace
