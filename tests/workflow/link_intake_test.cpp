// The pasted link: which texts name a work, and what a collection does with the others.

#include "app/workflow/link_intake.h"

#include <algorithm>

#include "tests/workflow/workflow_fixture.h"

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

  FakeAuthor author;
};

TEST_F(LinkIntakeTest, LinksThatNameAWork) {
  const std::string id = author.works[2].awemeId;
  const std::string desktopPrefix = "https://127.0.0.1:" + std::to_string(service.Port()) + "/video/";
  const std::string shortLink = service.ShortLink(id);
  const std::string cases[] = {
      shortLink,
      " " + shortLink.substr(0, 12) + "  " + shortLink.substr(12) + " ",
      service.DesktopLink(id),
      "看看这个" + desktopPrefix + "7000000000000000001" + desktopPrefix + id,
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

TEST_F(LinkIntakeTest, DesktopLinkKeepsItsQueryPartInTheId) {
  const std::string id = author.works[2].awemeId;
  const std::string query = "?modeFrom=userPost&secUid=MS4wLjAB";
  Collect(service.DesktopLink(id) + query);
  // The query goes to the detail API after the id, where this service refuses the second
  // "?" (status 400): nothing is listed and the button comes back.
  EXPECT_EQ(state->workId.Get(), id + query);
  EXPECT_EQ(desktop->RowCount(), 0);
  EXPECT_EQ(NoticeTexts().back(), SummaryText(0, 0));
}

TEST_F(LinkIntakeTest, UnrecognisedLinkShowsTheMessageAndLooksUpThePreviousWork) {
  Collect("https://www.example.com/user/MS4wLjABAAAA");
  ASSERT_EQ(desktop->Messages().size(), 1u);
  EXPECT_EQ(LocalToUtf8(desktop->Messages()[0].text), "请输入正确的作品链接");
  EXPECT_EQ(LocalToUtf8(desktop->Messages()[0].title), "信息：");
  // No work before: the lookup asks for the empty id, nothing is listed, the button is back.
  EXPECT_EQ(DetailTargets().back(), "/aweme/v1/web/aweme/detail/?aweme_id=");
  EXPECT_EQ(desktop->RowCount(), 0);
  EXPECT_EQ(NoticeTexts().back(), SummaryText(0, 0));
  EXPECT_TRUE(desktop->CollectEnabled());

  // After a collection, the same text looks up the work the listing ended at.
  Collect(service.ShortLink(author.works[0].awemeId));
  Collect("user page");
  EXPECT_EQ(DetailTargets().back(), "/aweme/v1/web/aweme/detail/?aweme_id=" + author.works[9].awemeId);
  EXPECT_EQ(desktop->RowCount(), 10);
}

TEST_F(LinkIntakeTest, ShortLinksThatNameNoWork) {
  const std::string shortLink = service.ShortLink(author.works[0].awemeId);
  // A redirect without the share page; a share text whose words, spaces removed, make the
  // whole text an address that reaches nothing.
  service.Fail({FakeRoute::ShortLink, FakeFault::EmptyBody, "", 1});
  const std::string texts[] = {shortLink, "7.43 复制打开抖音，看看【小李的作品】 " + shortLink + " 01/10 T@Y.zM"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    Collect(text);
    EXPECT_EQ(DetailTargets().back(), "/aweme/v1/web/aweme/detail/?aweme_id=");
    EXPECT_EQ(desktop->RowCount(), 0);
    EXPECT_TRUE(desktop->CollectEnabled());
  }
  EXPECT_EQ(service.CountRequests(FakeRoute::ShortLink), 1);
}

TEST_F(LinkIntakeTest, AuthorFolderIsMadeOnceAndKept) {
  std::filesystem::create_directories(SaveFolder() / "小李");
  WriteFileBytes(SaveFolder() / "小李" / "note.txt", "mine");
  Collect(service.ShortLink(author.works[0].awemeId));
  EXPECT_EQ(ReadFileBytes(SaveFolder() / "小李" / "note.txt"), "mine");
  EXPECT_EQ(desktop->RowCount(), 10);
}

}  // namespace
