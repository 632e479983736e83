// The pasted link: which texts name a work, and what a collection does with the others.

#include "app/collection/driver.h"

#include <algorithm>

#include "tests/collection/workflow_fixture.h"

namespace {

class LinkIntakeTest : public WorkflowFixture {
 protected:
  LinkIntakeTest() : author(MakeFakeAuthor(5, "小李", 10, 10000)) { service.AddAuthor(author); }

  std::vector<std::string> DetailTargets() const {
    std::vector<std::string> targets;
    for (const FakeRequest& r : service.Requests()) {
      if (r.route == FakeRoute::Detail) targets.push_back(r.target);
    }
    return targets;
  }

  // Runs the collect worker's routine on a text that names no work, with the button as the
  // click leaves it: the routine alone gives the button back, without a summary. (Run here,
  // not on a worker: on the in-memory desktop so quick a worker could give the button back
  // before the click handler takes it, which the window's queued calls rule out.)
  void CollectRefused(const std::string& text) {
    desktop->SetLinkText(Utf8ToLocal(text));
    ASSERT_TRUE(workflow->pressGate.TryTake(*desktop, PressStage::Collecting));
    CollectFromLink(workflow);
    EXPECT_TRUE(desktop->CollectEnabled());
    EXPECT_EQ(LocalToUtf8(desktop->CollectCaption()), "采集");
  }

  FakeAuthor author;
};

TEST_F(LinkIntakeTest, LinksThatNameAWork) {
  // Every form of link is read in tests/service/work_links_test.cpp; these go the whole way.
  const std::string id = author.works[2].awemeId;
  const std::string shortLink = service.ShortLink(id);
  const std::string cases[] = {
      shortLink,
      " " + shortLink.substr(0, 12) + "  " + shortLink.substr(12) + " ",
      "7.43 复制打开抖音，看看【小李的作品】 " + shortLink + " 01/10 T@Y.zM",
      service.DesktopLink(id),
      // The browser's query after the id, which once went to the detail API inside aweme_id.
      service.DesktopLink(id) + "?previous_page=app_code_link",
      // Several links are a batch: tests/collection/batch_test.cpp.
  };
  for (const std::string& link : cases) {
    SCOPED_TRACE(link);
    std::filesystem::remove(ProgramFolder() / "数据库文件.ini");
    NewRun();
    Collect(link);
    std::string cleaned = link;
    cleaned.erase(std::remove(cleaned.begin(), cleaned.end(), ' '), cleaned.end());
    EXPECT_EQ(LocalToUtf8(desktop->LinkText()), cleaned);
    EXPECT_EQ(DetailTargets().back(), "/aweme/v1/web/aweme/detail/?aweme_id=" + id);
    EXPECT_EQ(desktop->RowCount(), 8) << "listed from the located work on";
    EXPECT_EQ(Cell(0, 2), id);
    EXPECT_TRUE(desktop->Messages().empty());
  }
}

TEST_F(LinkIntakeTest, TextsThatNameNoWorkEndAtTheMessage) {
  // The short link's answer names no work; the others are no links of a work at all.
  const std::string shortLink = service.ShortLinkTo("https://www.douyin.com/user/MS4wLjABAAAA");
  const std::string texts[] = {"https://www.example.com/user/MS4wLjABAAAA", "user page", shortLink};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const size_t messages = desktop->Messages().size();
    CollectRefused(text);
    ASSERT_EQ(desktop->Messages().size(), messages + 1);
    EXPECT_EQ(LocalToUtf8(desktop->Messages().back().text), "请输入正确的作品链接");
    EXPECT_EQ(LocalToUtf8(desktop->Messages().back().title), "信息：");
    EXPECT_TRUE(desktop->Messages().back().buttonsBack) << "back before the box waits for its OK";
    // No lookup of an older or an empty id, no listing, no summary that says 0.
    EXPECT_TRUE(DetailTargets().empty());
    EXPECT_TRUE(LocatedIds().empty());
    EXPECT_TRUE(NoticeTexts().empty());
    EXPECT_EQ(desktop->ColumnCount(), 0);
  }
  EXPECT_EQ(service.CountRequests(FakeRoute::ShortLink), 1);

  // After a collection, the same: the work the listing ended at is not looked up again.
  Collect(service.ShortLink(author.works[0].awemeId));
  const size_t lookups = DetailTargets().size();
  CollectRefused("user page");
  EXPECT_EQ(LocalToUtf8(desktop->Messages().back().text), "请输入正确的作品链接");
  EXPECT_EQ(DetailTargets().size(), lookups);
  EXPECT_EQ(desktop->RowCount(), 10);
}

TEST_F(LinkIntakeTest, AuthorFolderIsMadeOnceAndKept) {
  std::filesystem::create_directories(SaveFolder() / "小李");
  WriteFileBytes(SaveFolder() / "小李" / "note.txt", "mine");
  Collect(service.ShortLink(author.works[0].awemeId));
  EXPECT_EQ(ReadFileBytes(SaveFolder() / "小李" / "note.txt"), "mine");
  EXPECT_EQ(desktop->RowCount(), 10);
}

}  // namespace
