// Image posts and live photos, collected as a user would over several runs of the tool: each
// post's pictures and moving parts saved beside its ".mp4", byte for byte, its row "真" only
// with all of them; a later run asks for nothing it has, and fetches what an earlier run left
// missing, also of a post whose ".mp4" did arrive.

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/collection/workflow_fixture.h"

namespace {

namespace fs = std::filesystem;

class ImagePostsTest : public WorkflowFixture {
 protected:
  ImagePostsTest() : author(MakeFakeAuthorWithImagePosts(12, "图文作者", 20, 20000, 6000)) {
    service.AddAuthor(author);
  }

  fs::path Folder() const { return SaveFolder() / author.nickname; }

  // Every file work owes numbered number: name in the author folder -> its bytes.
  std::map<std::string, std::string> FilesOf(const FakeWork& w, int number) const {
    const std::string stem = std::to_string(number) + "、" + FakeTitleAsSaved(w.desc);
    std::map<std::string, std::string> files = {{stem + ".mp4", FakeVideoBytes(w.awemeId, w.videoSize)}};
    for (size_t k = 0; k < w.pictures.size(); ++k) {
      const std::string part = stem + "_" + std::to_string(k + 1);
      files[part + "." + FakePictureExtension(w.pictures[k].type)] = FakePictureBytesOf(w, k);
      if (w.pictures[k].movingSize > 0) files[part + ".mp4"] = FakeMovingPictureBytesOf(w, k);
    }
    return files;
  }

  // Every work of the author saved whole under its number (its place in the listing from 1),
  // and nothing else in the folder.
  void ExpectEveryWorkSaved() const {
    std::map<std::string, std::string> expected;
    for (size_t i = 0; i < author.works.size(); ++i) expected.merge(FilesOf(author.works[i], static_cast<int>(i) + 1));
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(Folder())) names.insert(entry.path().filename().string());
    std::set<std::string> expectedNames;
    for (const auto& [name, bytes] : expected) expectedNames.insert(name);
    expectedNames.insert(std::begin(kWorksTableNames), std::end(kWorksTableNames));
    EXPECT_EQ(names, expectedNames);
    for (const auto& [name, bytes] : expected) {
      EXPECT_TRUE(ReadFileBytes(Folder() / name) == bytes) << "not byte for byte: " << name;
    }
  }

  // What the transfers from request `first` on asked for: "picture <key>" or "video <key>"
  // (a work's video or a moving part, as the storage path names it) -> how often.
  std::map<std::string, int> AskedSince(size_t first) const {
    std::map<std::string, int> asked;
    const std::vector<FakeRequest> requests = service.Requests();
    for (size_t i = first; i < requests.size(); ++i) {
      const std::string& target = requests[i].target;
      if (requests[i].route == FakeRoute::Picture) {
        const size_t end = target.find('~');
        const size_t start = target.rfind('/', end) + 1;
        ++asked["picture " + target.substr(start, end - start)];
      } else if (requests[i].route == FakeRoute::Video && target.rfind("/tos/cn/", 0) == 0) {
        ++asked["video " + target.substr(8, target.find(".mp4") - 8)];
      }
    }
    return asked;
  }

  // The first post from work `from` on, with a live photo or without.
  int PostAtOrAfter(int from, bool live) const {
    for (int i = from; i < static_cast<int>(author.works.size()); ++i) {
      const auto& pictures = author.works[i].pictures;
      const bool hasLive = std::any_of(pictures.begin(), pictures.end(),
                                       [](const FakePicture& p) { return p.movingSize > 0; });
      if (!pictures.empty() && hasLive == live) return i;
    }
    ADD_FAILURE() << "no such post from " << from;
    return from;
  }

  FakeAuthor author;
};

TEST_F(ImagePostsTest, MixedAuthorSavedWholeThenASecondRunFetchesNothing) {
  int posts = 0, live = 0;
  for (const FakeWork& w : author.works) {
    posts += !w.pictures.empty();
    for (const FakePicture& p : w.pictures) live += p.movingSize > 0;
  }
  ASSERT_GE(posts, 4);
  ASSERT_GE(live, 2);

  Collect(service.ShortLink(author.works[0].awemeId));
  ASSERT_EQ(desktop->RowCount(), 20);
  for (int row = 0; row < 20; ++row) {
    const FakeWork& w = author.works[row];
    SCOPED_TRACE("row " + std::to_string(row));
    EXPECT_EQ(Cell(row, 0), std::to_string(row + 1));
    EXPECT_EQ(Cell(row, 1), FakeTitleAsShown(w.desc));
    EXPECT_EQ(Cell(row, 2), w.awemeId);
    EXPECT_EQ(Cell(row, 3), "真");
    EXPECT_EQ(Cell(row, 4), service.PlayUrl(w.awemeId));
    EXPECT_EQ(desktop->RowTooltip(row), "");
    // One record per work, a post's as a video's.
    EXPECT_EQ(Record(author.nickname, row + 1), w.awemeId + " " + service.PlayUrl(w.awemeId));
  }
  EXPECT_EQ(NoticeTexts(), (std::vector<std::string>{"当前作者数据已采集完毕，正在进行作品下载",
                                                    SummaryText(20, 0)}));
  ExpectEveryWorkSaved();

  // A new start: every work is there, so nothing is listed and nothing asked for.
  NewRun();
  const int transfers = service.CountRequests(FakeRoute::Picture) + service.CountRequests(FakeRoute::Video);
  const std::string database = ReadFileBytes(ProgramFolder() / "数据库文件.ini");
  Collect(service.ShortLink(author.works[0].awemeId));
  EXPECT_EQ(desktop->RowCount(), 0);
  EXPECT_EQ(NoticeTexts().back(), SummaryText(0, 0));
  EXPECT_EQ(service.CountRequests(FakeRoute::Picture) + service.CountRequests(FakeRoute::Video), transfers)
      << "no picture and no video asked for";
  EXPECT_EQ(ReadFileBytes(ProgramFolder() / "数据库文件.ini"), database);
  ExpectEveryWorkSaved();
}

TEST_F(ImagePostsTest, WhatARunLeftMissingIsFetchedByTheNext) {
  // A post on the first page whose picture never came although its ".mp4" did, and a post
  // with a live photo further down whose run ended within it.
  const int refused = PostAtOrAfter(0, false);
  const int cut = PostAtOrAfter(10, true);
  ASSERT_LT(refused, 7);
  const FakeWork& refusedPost = author.works[refused];
  const FakeWork& cutPost = author.works[cut];
  const std::string refusedKey = FakePictureKey(refusedPost.awemeId, 1);
  service.Fail({FakeRoute::Picture, FakeFault::ErrorStatus, refusedKey, -1, 403});

  Collect(service.ShortLink(author.works[0].awemeId));
  ASSERT_EQ(desktop->RowCount(), 20);
  EXPECT_EQ(Cell(refused, 3), "假");
  const std::string tooltip = LocalToUtf8(desktop->RowTooltip(refused));
  EXPECT_EQ(tooltip.rfind("图片2：\n  地址1：HTTP 403\n  地址2：HTTP 403", 0), 0u) << tooltip;
  EXPECT_EQ(NoticeTexts().back(), SummaryText(20, 1));
  service.ClearFaults();

  // What an end of the process mid-post leaves of the live photo's post: its pictures up to
  // the live photo and that one's moving part, no ".mp4". The moving part is no video of the
  // post: the post is owed, and the next listing goes down to it.
  size_t live = 0;
  while (cutPost.pictures[live].movingSize == 0) ++live;
  const std::string cutStem = std::to_string(cut + 1) + "、" + FakeTitleAsSaved(cutPost.desc) + "_";
  int kept = 0;
  for (const auto& [name, bytes] : FilesOf(cutPost, cut + 1)) {
    const bool part = name.rfind(cutStem, 0) == 0;
    if (part && static_cast<size_t>(name[cutStem.size()] - '1') <= live) {
      ++kept;
    } else {
      ASSERT_TRUE(fs::remove(Folder() / name)) << name;
    }
  }
  ASSERT_EQ(kept, static_cast<int>(live) + 2);

  // The next run goes down to the post owed, past pages of known works, and completes the
  // first post when it meets it: each asks only for what is missing.
  NewRun();
  const size_t requestsBefore = service.Requests().size();
  Collect(service.ShortLink(author.works[0].awemeId));

  ASSERT_EQ(desktop->RowCount(), 2);
  const int expectedRows[] = {refused, cut};
  for (int row = 0; row < 2; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    EXPECT_EQ(Cell(row, 0), std::to_string(expectedRows[row] + 1));
    EXPECT_EQ(Cell(row, 2), author.works[expectedRows[row]].awemeId);
    EXPECT_EQ(Cell(row, 3), "真");
  }
  EXPECT_EQ(NoticeTexts().back(), SummaryText(2, 0));
  ExpectEveryWorkSaved();
  std::map<std::string, int> expected = {{"picture " + refusedKey, 1}, {"video " + cutPost.awemeId, 1}};
  for (size_t k = live + 1; k < cutPost.pictures.size(); ++k) {
    expected["picture " + FakePictureKey(cutPost.awemeId, k)] = 1;
  }
  EXPECT_EQ(AskedSince(requestsBefore), expected);

  // A third run: everything is there.
  NewRun();
  const size_t settled = service.Requests().size();
  Collect(service.ShortLink(author.works[0].awemeId));
  EXPECT_EQ(desktop->RowCount(), 0);
  EXPECT_TRUE(AskedSince(settled).empty());
}

}  // namespace
