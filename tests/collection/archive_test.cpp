// A collection over an archive that an earlier version of the tool or a user's own hands
// left: keys that are no number, gaps, keys beyond 32 bits, a folder where a video should
// be, two files of one key. Nothing crashes, no record is written over, new works are
// numbered above every key, and the videos missing are fetched under their own keys.

#include <tuple>

#include "tests/collection/workflow_fixture.h"

namespace {

class ArchiveTest : public WorkflowFixture {
 protected:
  // A record line of the database for work under key.
  std::string RecordLine(const std::string& key, const FakeWork& work) const {
    return key + "=" + work.awemeId + " " + service.PlayUrl(work.awemeId) + "\r\n";
  }
  // Appends the lines (UTF-8) to the database as a hand would, then starts a new run over
  // it; gives the database's bytes then.
  std::string EditDatabase(const std::string& lines) {
    const auto database = ProgramFolder() / "数据库文件.ini";
    WriteFileBytes(database, ReadFileBytes(database) + Utf8ToLocal(lines));
    NewRun();
    return ReadFileBytes(database);
  }
};

TEST_F(ArchiveTest, AnArchiveEditedByHand) {
  const FakeAuthor author = MakeFakeAuthor(41, "作者乙", 7, 5000);
  service.AddAuthor(author);
  const auto& w = author.works;  // w[0], w[1] new; w[2..6] recorded before
  auto record = [&](const std::string& key, const FakeWork& work) { return RecordLine(key, work); };
  auto title = [&](const FakeWork& work) { return FakeTitleAsSaved(work.desc); };
  const std::string section = "[作者乙]\r\n" + record("abc", w[2]) + record("1", w[3]) +
                              record("3", w[4]) + record("4", w[5]) + record("3000000000", w[6]);
  const std::filesystem::path folder = SaveFolder() / author.nickname;
  std::filesystem::create_directories(folder / ("3、" + title(w[4]) + ".mp4"));
  WriteFileBytes(folder / ("1、" + title(w[3]) + ".mp4"), "kept");
  WriteFileBytes(folder / "4、an empty file of an earlier run.mp4", "");
  WriteFileBytes(folder / ("4、" + title(w[5]) + ".mp4"), "kept");
  const std::string written = EditDatabase(section);

  Collect(service.ShortLink(w[0].awemeId));

  // Rows: the two new works above the highest key, then the two works owed a video, met on
  // the page and numbered with their keys. "3" cannot be saved: a folder holds its name.
  ASSERT_EQ(desktop->RowCount(), 4);
  const std::vector<std::tuple<std::string, const FakeWork*, std::string>> rows = {
      {"3000000001", &w[0], "真"}, {"3000000002", &w[1], "真"}, {"3", &w[4], "假"},
      {"3000000000", &w[6], "真"}};
  for (int r = 0; r < 4; ++r) {
    const auto& [number, work, mark] = rows[r];
    SCOPED_TRACE(number);
    EXPECT_EQ(Cell(r, 0), number);
    EXPECT_EQ(Cell(r, 2), work->awemeId);
    EXPECT_EQ(Cell(r, 3), mark);
  }
  EXPECT_EQ(NoticeTexts().back(), SummaryText(4, 1));
  EXPECT_EQ(ReadFileBytes(folder / ("3000000000、" + title(w[6]) + ".mp4")), FakeVideoBytes(w[6].awemeId, 5000));
  EXPECT_EQ(ReadFileBytes(folder / ("3000000001、" + title(w[0]) + ".mp4")), FakeVideoBytes(w[0].awemeId, 5000));
  EXPECT_TRUE(std::filesystem::is_directory(folder / ("3、" + title(w[4]) + ".mp4")));
  EXPECT_EQ(ReadFileBytes(folder / ("1、" + title(w[3]) + ".mp4")), "kept");
  EXPECT_EQ(ReadFileBytes(folder / ("4、" + title(w[5]) + ".mp4")), "kept");
  EXPECT_TRUE(std::filesystem::exists(folder / "4、an empty file of an earlier run.mp4"));
  for (int i : {2, 3, 5}) EXPECT_EQ(VideoRequestsFor(w[i].awemeId), 0) << i;

  // Every line as it was; the two new records added at the end of the author's section.
  EXPECT_EQ(ReadFileBytes(ProgramFolder() / "数据库文件.ini"),
            written + Utf8ToLocal(record("3000000001", w[0]) + record("3000000002", w[1])));
}

TEST_F(ArchiveTest, AnOwedWorkTheListingNeverMeetsEndsItAtItsEnd) {
  // A work the author has taken down stays owed: the listing looks for it down to the end of
  // the listing, also of one that never says it has ended, and asks no page twice.
  const struct {
    bool neverEnds;
    int listings;  // pages at works 1 and 8, then at 10 when the page of 8 says more follow
  } cases[] = {{false, 2}, {true, 3}};
  for (const auto [neverEnds, listings] : cases) {
    SCOPED_TRACE(neverEnds ? "listing that never ends" : "listing that ends");
    FakeAuthor author = MakeFakeAuthor(neverEnds ? 43 : 42, "作者丙", 10, 1000);
    author.listingNeverEnds = neverEnds;
    service.AddAuthor(author);
    NewRun();
    Collect(service.ShortLink(author.works[0].awemeId));
    ASSERT_EQ(desktop->RowCount(), 10);
    const Text database = CollectionDatabase::PathIn(state->programDirectory);
    ASSERT_TRUE(WriteProfileValue(database, Utf8ToLocal("作者丙"), "11", "7000000000000000001 http://gone"));
    const std::string written = ReadFileBytes(ProgramFolder() / "数据库文件.ini");

    NewRun();
    const int listingsBefore = service.CountRequests(FakeRoute::Listing);
    Collect(service.ShortLink(author.works[0].awemeId));
    EXPECT_EQ(desktop->RowCount(), 0);
    EXPECT_EQ(NoticeTexts().back(), SummaryText(0, 0));
    EXPECT_EQ(service.CountRequests(FakeRoute::Listing) - listingsBefore, listings);
    EXPECT_EQ(ReadFileBytes(ProgramFolder() / "数据库文件.ini"), written);
    std::filesystem::remove_all(SaveFolder() / "作者丙");
    std::filesystem::remove(ProgramFolder() / "数据库文件.ini");
  }
}

// A section split in two by hand, another author's section between its parts: the
// collection reads both parts as one section. The works owed in either part are fetched under
// their keys, the others are known, and the new work's record lands above the highest key of
// both, at the end of the last part.
TEST_F(ArchiveTest, ASectionSplitInTwoIsReadWhole) {
  const FakeAuthor author = MakeFakeAuthor(46, "作者丁", 6, 5000);
  service.AddAuthor(author);
  const auto& w = author.works;  // w[0] new; w[1], w[2] in the first part, w[3..5] in the second
  auto record = [&](const std::string& key, const FakeWork& work) { return RecordLine(key, work); };
  const std::string split = "[作者丁]\r\n" + record("2", w[1]) + record("3", w[2]) +
                            "[别人]\r\n1=7000000000000000001 http://other\r\n[作者丁]\r\n" +
                            record("7", w[3]) + record("8", w[4]) + record("9", w[5]);
  const std::filesystem::path folder = SaveFolder() / author.nickname;
  std::filesystem::create_directories(folder);
  for (const auto& [key, work] : {std::pair{"2", &w[1]}, std::pair{"8", &w[4]}, std::pair{"9", &w[5]}}) {
    WriteFileBytes(folder / (std::string(key) + "、" + FakeTitleAsSaved(work->desc) + ".mp4"), "kept");
  }
  const std::string written = EditDatabase(split);

  Collect(service.ShortLink(w[0].awemeId));

  // The new work above 9, then the owed works of each part, "3" and "7".
  ASSERT_EQ(desktop->RowCount(), 3);
  const std::vector<std::pair<std::string, const FakeWork*>> rows = {
      {"10", &w[0]}, {"3", &w[2]}, {"7", &w[3]}};
  for (int r = 0; r < 3; ++r) {
    SCOPED_TRACE(rows[r].first);
    EXPECT_EQ(Cell(r, 0), rows[r].first);
    EXPECT_EQ(Cell(r, 2), rows[r].second->awemeId);
    EXPECT_EQ(Cell(r, 3), "真");
    EXPECT_EQ(ReadFileBytes(VideoPath(author.nickname, r)), FakeVideoBytes(rows[r].second->awemeId, 5000));
  }
  for (int i : {1, 4, 5}) EXPECT_EQ(VideoRequestsFor(w[i].awemeId), 0) << i;
  EXPECT_EQ(ReadFileBytes(ProgramFolder() / "数据库文件.ini"), written + Utf8ToLocal(record("10", w[0])));
  // The works table holds a row for every record of both parts.
  const std::string table = ReadFileBytes(folder / "作品信息.csv");
  for (const FakeWork& work : w) EXPECT_NE(table.find(work.awemeId), std::string::npos) << work.awemeId;
}

}  // namespace
