// Lists beyond an author's posts, on the in-memory desktop against the fake service's direct
// route: a 合集 in episode order, an author's likes of many authors' works, the user's own
// favourites, each kept in a section and a folder of its own; a work saved both in its
// author's folder and in a list's; what a list that gives nothing says, and that nothing is
// written for it; a date range on likes; "更新全部作者" over authors and lists.

#include <algorithm>
#include <filesystem>
#include <map>

#include "app/collection/driver.h"
#include "app/collection/update_all.h"
#include "app/messages/list_texts.h"
#include "app/store/collection_database.h"
#include "app/works/cursor_listing.h"
#include "tests/collection/workflow_fixture.h"
#include "tests/support/fake_service_modes.h"

namespace {

namespace fs = std::filesystem;

// The cursor of a list whose answers say where the next page starts: it goes where each page
// says, asks a refused page again at the same cursor, and ends without asking after the last
// page or at a cursor that stops moving.
TEST(CursorListingTest, GoesWhereEachPageSaysAndEndsWhereTheCursorStops) {
  const struct {
    std::vector<std::pair<PageVerdict, std::string>> answers;  // each ask's verdict and cursor
    bool lastAtEnd;  // the last answer says it is the last page
    std::vector<std::string> asked;
  } cases[] = {
      {{{PageVerdict::Works, "20"}, {PageVerdict::Works, "40"}, {PageVerdict::Works, "45"}}, true, {"0", "20", "40"}},
      {{{PageVerdict::Works, "20"}, {PageVerdict::Refused, ""}, {PageVerdict::Works, "40"}}, true, {"0", "20", "20"}},
      {{{PageVerdict::Works, "20"}, {PageVerdict::Works, "20"}}, false, {"0", "20"}},
      {{{PageVerdict::Works, ""}}, false, {"0"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> asked;
    size_t answered = 0;
    CursorListing listing(ListOrder::Episodes, [&](const Text& cursor) {
      asked.push_back(cursor);
      WorksPage page;
      page.verdict = c.answers[answered].first;
      page.cursor = c.answers[answered].second;
      page.works.resize(page.verdict == PageVerdict::Works ? 1 : 0);
      page.last = c.lastAtEnd && ++answered == c.answers.size();
      if (!c.lastAtEnd) ++answered;
      return page;
    });
    for (size_t k = 0; k < c.answers.size(); ++k) EXPECT_EQ(listing.Next().order, ListOrder::Episodes);
    EXPECT_EQ(listing.Next().verdict, PageVerdict::End);
    EXPECT_EQ(asked, c.asked);
  }
}

class ListsTest : public WorkflowFixture {
 protected:
  // A section's entries, key -> value (UTF-8).
  std::map<std::string, std::string> Section(const std::string& name) const {
    std::map<std::string, std::string> entries;
    ForEachSectionEntry(CollectionDatabase::PathIn(state->programDirectory), Utf8ToLocal(name),
                        [&](std::string_view key, std::string_view value) {
                          entries[LocalToUtf8(Text(key))] = LocalToUtf8(Text(value));
                        });
    return entries;
  }
  std::vector<std::string> SectionNames() const {
    std::vector<std::string> names;
    for (const Text& name : state->Database().SectionNames()) names.push_back(LocalToUtf8(name));
    return names;
  }
  std::vector<std::string> RowIds() const {
    std::vector<std::string> ids;
    for (int r = 0; r < desktop->RowCount(); ++r) ids.push_back(Cell(r, 2));
    return ids;
  }
  // Every row numbered from first on, its record in section, its video whole in folder.
  void ExpectListed(const std::string& section, const std::vector<const FakeWork*>& works,
                    int first = 1) {
    ASSERT_EQ(desktop->RowCount(), static_cast<int>(works.size()));
    const std::map<std::string, std::string> records = Section(section);
    for (size_t r = 0; r < works.size(); ++r) {
      SCOPED_TRACE("row " + std::to_string(r));
      const FakeWork& w = *works[r];
      const std::string number = std::to_string(first + static_cast<int>(r));
      EXPECT_EQ(Cell(static_cast<int>(r), 0), number);
      EXPECT_EQ(Cell(static_cast<int>(r), 2), w.awemeId);
      EXPECT_EQ(Cell(static_cast<int>(r), 3), "真");
      ASSERT_EQ(records.count(number), 1u);
      EXPECT_EQ(records.at(number).rfind(w.awemeId + " ", 0), 0u) << records.at(number);
      EXPECT_EQ(ReadFileBytes(SaveFolder() / section / (number + "、" + FakeTitleAsSaved(w.desc) + ".mp4")),
                FakeVideoBytes(w.awemeId, w.videoSize));
    }
  }
  int Requests(FakeRoute route) const { return service.CountRequests(route); }
};


TEST_F(ListsTest, MixIsNumberedInEpisodeOrderAndItsLaterEpisodesGetTheNextNumbers) {
  const FakeAuthor author = MakeFakeAuthor(41, "讲故事的人", 40, 1500);
  service.AddAuthor(author);
  const std::string mixId = "7301234500000000041";
  service.AddMix({mixId, "睡前故事/第一季", author.secUid, FakeIdsOf(FakeOldestFirst(author, 0, 30))});

  Collect(service.MixPage(mixId));
  // The name is cleaned as a folder's: "/" gives way to its full-width form.
  const std::string section = "合集-睡前故事／第一季";
  ExpectListed(section, FakeOldestFirst(author, 0, 30));
  EXPECT_EQ(NoticeTexts().back(), SummaryText(30, 0));
  EXPECT_EQ(Section(section)["来源"], service.MixPage(mixId));
  EXPECT_EQ(Requests(FakeRoute::MixDetail), 1);
  EXPECT_EQ(Requests(FakeRoute::MixListing), 2) << "twenty episodes an answer";
  EXPECT_EQ(Requests(FakeRoute::Listing), 0) << "the author's posts are not listed";

  // Three more episodes, and the 合集 renamed; its short link, in a later run: only those
  // are taken, under the next numbers in its section, the 合集 listed to its end again.
  service.AddEpisodes(mixId, FakeIdsOf(FakeOldestFirst(author, 30, 33)));
  FakeMix renamed{mixId, "睡前故事（完结）", author.secUid, FakeIdsOf(FakeOldestFirst(author, 0, 33))};
  service.AddMix(renamed);
  NewRun();
  const auto heldVideoRequests = [&] {
    int count = 0;
    for (const FakeWork* w : FakeOldestFirst(author, 0, 30)) count += VideoRequestsFor(w->awemeId);
    return count;
  };
  const int heldBefore = heldVideoRequests();
  Collect(service.MixShortLink(mixId));
  ExpectListed(section, FakeOldestFirst(author, 30, 33), 31);
  EXPECT_EQ(Section(section).size(), 1u + 33u);
  EXPECT_EQ(Requests(FakeRoute::MixListing), 2 + 2);
  EXPECT_EQ(heldVideoRequests(), heldBefore) << "an episode held is not fetched again";
}

TEST_F(ListsTest, LikesOfManyAuthorsEndAtAPageOfKnownWorksAndAWorkOfAnAuthorsFolderIsSavedInBoth) {
  // 40 authors of 3 works each; the user who likes them all is one of them.
  std::vector<FakeAuthor> authors;
  std::vector<const FakeWork*> liked;
  for (int a = 0; a < 40; ++a) authors.push_back(MakeFakeAuthor(100 + a, "作者" + std::to_string(a), 3, 1000));
  FakeAuthor fan = MakeFakeAuthor(99, "爱点赞的小王", 2, 1000);
  for (const FakeAuthor& a : authors) service.AddAuthor(a);
  service.AddAuthor(fan);
  for (int k = 0; k < 120; ++k) liked.push_back(&authors[k % 40].works[k / 40]);
  service.AddLikes(fan.secUid, FakeIdsOf(liked));

  // One liked author collected first: the three works are in its folder and stay there.
  Collect(service.DesktopLink(authors[7].works[0].awemeId));
  ASSERT_EQ(LastCollection()->listed, 3);

  NewRun();
  Collect(service.LikesPage(fan.secUid));
  const std::string section = "爱点赞的小王的喜欢";
  ExpectListed(section, liked);
  EXPECT_EQ(Section(section)["来源"], service.LikesPage(fan.secUid));
  EXPECT_EQ(Requests(FakeRoute::Profile), 1);
  EXPECT_EQ(Requests(FakeRoute::LikesListing), 7) << "eighteen likes an answer";
  EXPECT_EQ(Section("作者7").size(), 3u) << "the author's section is as it was";
  for (size_t k = 0; k < authors[7].works.size(); ++k) {
    const FakeWork& w = authors[7].works[k];
    EXPECT_EQ(ReadFileBytes(SaveFolder() / "作者7" / (std::to_string(k + 1) + "、" + FakeTitleAsSaved(w.desc) + ".mp4")),
              FakeVideoBytes(w.awemeId, w.videoSize));
  }

  // Five new likes: taken under the next numbers, and the page after them, of works already
  // held, ends the list.
  std::vector<const FakeWork*> newer;
  FakeAuthor late = MakeFakeAuthor(150, "新作者", 5, 1000);
  service.AddAuthor(late);
  for (const FakeWork& w : late.works) newer.push_back(&w);
  service.AddLikes(fan.secUid, FakeIdsOf(newer));
  NewRun();
  Collect(service.LikesPage(fan.secUid));
  ExpectListed(section, newer, 121);
  EXPECT_EQ(Requests(FakeRoute::LikesListing), 7 + 2);

  // The author of works in a list is collected in full in a later run: the list's records
  // make none of its works known to the author.
  NewRun();
  Collect(service.DesktopLink(late.works[0].awemeId));
  ExpectListed("新作者", newer);
}

TEST_F(ListsTest, ListThatGivesNothingSaysWhyAndWritesNothing) {
  FakeAuthor owner = MakeFakeAuthor(42, "不公开喜欢的人", 2, 1000);
  owner.likesHidden = true;
  const FakeAuthor author = MakeFakeAuthor(43, "有空合集的人", 2, 1000);
  service.AddAuthor(owner);
  service.AddAuthor(author);
  service.AddLikes(owner.secUid, {author.works[0].awemeId});
  service.AddMix({"7301234500000000043", "空合集", author.secUid, {}});
  const std::string origin = service.WebOrigin();
  const struct {
    std::string link;
    std::string notice;
  } cases[] = {
      {service.MixPage("7301234500000000099"), "「合集-7301234500000000099」不存在或已被删除，没有采集任何作品，没有写入任何内容。"},
      {service.MixPage("7301234500000000043"), "「合集-空合集」中没有作品，没有写入任何内容。"},
      {origin + "collection/73012x45", "合集链接中的编号“73012x45”不是数字，无法采集，没有写入任何内容：请重新复制合集的链接。"},
      {service.LikesPage(owner.secUid), "「不公开喜欢的人的喜欢」没有公开：作者隐藏了喜欢列表，无法采集，没有写入任何内容。"},
      {service.OwnFavouritesPage(), "「我的收藏」需要登录抖音才能采集，没有写入任何内容：请点击“登录抖音”登录后再采集一次。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    const size_t detailsBefore = static_cast<size_t>(Requests(FakeRoute::MixDetail));
    CollectUntilTheEnd(c.link);
    EXPECT_EQ(NoticeTexts().back(), c.notice);
    EXPECT_EQ(desktop->RowCount(), 0);
    if (c.link.find("x45") != std::string::npos) {
      EXPECT_EQ(static_cast<size_t>(Requests(FakeRoute::MixDetail)), detailsBefore) << "no request for it";
    }
  }
  // No section, no folder: the database holds the save folder alone.
  EXPECT_EQ(SectionNames(), std::vector<std::string>{"全局存放"});
  EXPECT_TRUE(fs::is_empty(SaveFolder()));
}

TEST_F(ListsTest, DateRangeOnLikesCountsWhenWorksWereMadeAndDoesNotEndTheList) {
  // Likes, the last added first, of works made on both sides of a range: old works liked
  // lately head the list, yet the list goes on to the works inside it.
  FakeAuthor owner = MakeFakeAuthor(44, "范围里的喜欢", 1, 1000);
  FakeAuthor old = MakeFakeAuthor(45, "老作品", 40, 1000);
  FakeAuthor recent = MakeFakeAuthor(46, "新作品", 5, 1000);
  for (size_t k = 0; k < old.works.size(); ++k) old.works[k].createTime = 1600000000 - static_cast<int64_t>(k) * 3600;  // 2020-09
  for (size_t k = 0; k < recent.works.size(); ++k) recent.works[k].createTime = 1767300000 - static_cast<int64_t>(k) * 3600;  // 2026-01-01/02
  for (const FakeAuthor* a : {&owner, &old, &recent}) service.AddAuthor(*a);
  std::vector<const FakeWork*> liked;
  for (const FakeWork& w : old.works) liked.push_back(&w);
  for (const FakeWork& w : recent.works) liked.push_back(&w);
  service.AddLikes(owner.secUid, FakeIdsOf(liked));
  WriteProfileValue(state->Database().Path(), kGlobalSection, Utf8ToLocal("起始日期"), "2025-12-01");

  Collect(service.LikesPage(owner.secUid));
  std::vector<const FakeWork*> inside;
  for (const FakeWork& w : recent.works) inside.push_back(&w);
  ExpectListed("范围里的喜欢的喜欢", inside);
  EXPECT_EQ(NoticeTexts().back(), SummaryText(5, 0) + LocalToUtf8(LeftOutOfListByDateNotice(40)));
}

TEST_F(ListsTest, UpdateAllBringsAuthorsAndListsUpToDateAndLeavesOutAListSetNotToUpdate) {
  const FakeAuthor author = MakeFakeAuthor(47, "常更新的作者", 6, 1000);
  const FakeAuthor fan = MakeFakeAuthor(48, "点赞的人", 1, 1000);
  const FakeAuthor series = MakeFakeAuthor(49, "连载作者", 10, 1000);
  for (const FakeAuthor* a : {&author, &fan, &series}) service.AddAuthor(*a);
  const std::string mixId = "7301234500000000049";
  service.AddMix({mixId, "连载", series.secUid, FakeIdsOf(FakeOldestFirst(series, 0, 4))});
  service.AddLikes(fan.secUid, {series.works[0].awemeId, author.works[3].awemeId});
  // The 合集 twice, by its page and its short link: the second is skipped.
  desktop->SetLinkText(Utf8ToLocal(service.ShortLink(author.works[0].awemeId) + "\n" +
                                   service.MixPage(mixId) + "\n" + service.LikesPage(fan.secUid) +
                                   "\n" + service.MixShortLink(mixId)));
  OnCollectClicked(workflow);
  WaitForCollectionEnd();
  EXPECT_EQ(NoticeTexts().back(),
            "批量采集已完毕：共4个链接，采集了1个作者和2个列表，累计采集作品12，其中成功下载12个，下载失败0个。"
            "\n「常更新的作者」采集作品6个，下载失败0个。"
            "\n「合集-连载」采集作品4个，下载失败0个。"
            "\n「点赞的人的喜欢」采集作品2个，下载失败0个。"
            "\n第4个链接的列表「合集-连载」本次已采集，已跳过。");

  // Since: two more episodes, one more like; the likes' section is set not to update.
  service.AddEpisodes(mixId, FakeIdsOf(FakeOldestFirst(series, 4, 6)));
  service.AddLikes(fan.secUid, {series.works[1].awemeId});
  NewRun();
  // An update needs the author's page for the author: the in-memory run has none, so the
  // author ends cut short; the lists are listed directly.
  UpdateAllUntilTheEnd();
  EXPECT_EQ(Section("合集-连载").size(), 1u + 6u);
  EXPECT_EQ(Section("点赞的人的喜欢").size(), 1u + 3u);
  EXPECT_NE(NoticeTexts().back().find("共1个作者和2个列表"), std::string::npos) << NoticeTexts().back();
  EXPECT_NE(NoticeTexts().back().find("「合集-连载」采集作品2个"), std::string::npos) << NoticeTexts().back();
  EXPECT_NE(NoticeTexts().back().find("「点赞的人的喜欢」采集作品1个"), std::string::npos) << NoticeTexts().back();

  WriteProfileValue(state->Database().Path(), Utf8ToLocal("点赞的人的喜欢"), Utf8ToLocal("不更新"), "1");
  service.AddLikes(fan.secUid, {series.works[2].awemeId});
  NewRun();
  UpdateAllUntilTheEnd();
  EXPECT_EQ(Section("点赞的人的喜欢").size(), 1u + 1u + 3u) << "left out: its records as they were";
  EXPECT_NE(NoticeTexts().back().find("1个作者设为不更新"), std::string::npos) << NoticeTexts().back();
}

}  // namespace
