// The archive across runs of the tool: one program folder and one save folder, a new start
// (fresh state, seen set from the database) for each run, against one fake service. After
// every run each work listed so far has exactly one record, never written over, and exactly
// one complete video, under its record's number.

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tests/collection/workflow_fixture.h"

namespace {

namespace fs = std::filesystem;

class ArchiveAcrossRunsTest : public WorkflowFixture {
 protected:
  ArchiveAcrossRunsTest() : author(MakeFakeAuthor(5, "旅行的小王", 20, 30000)) {
    service.AddAuthor(author);
    for (const FakeWork& w : author.works) works[w.awemeId] = w;
  }

  // The author's records as the database holds them: key -> value (UTF-8).
  std::map<std::string, std::string> Records() const {
    std::map<std::string, std::string> records;
    ForEachProfileEntry(CollectionDatabase::PathIn(state->programDirectory),
                        [&](std::string_view section, std::string_view key, std::string_view value) {
                          if (LocalToUtf8(Text(section)) != author.nickname) return;
                          records[std::string(key)] = LocalToUtf8(Text(value));
                        });
    return records;
  }

  // Every work of listed has exactly one record, a whole one; no record was written over
  // since before; every record has exactly one file in the author folder, named
  // "<key>、<title>.mp4" and holding the whole video, except the works of missing, which
  // have no non-empty file (and may have what a broken transfer received kept beside it).
  // Nothing else is in the folder.
  void ExpectArchive(const std::vector<std::string>& listed, const std::set<std::string>& missing = {}) {
    const std::map<std::string, std::string> records = Records();
    std::map<std::string, std::string> keyOf;  // work id -> key
    for (const auto& [key, value] : records) {
      const std::string id = value.substr(0, value.find(' '));
      EXPECT_TRUE(keyOf.emplace(id, key).second) << "work " << id << " recorded twice";
      ASSERT_EQ(works.count(id), 1u) << key << "=" << value;
      if (before.count(key)) {
        EXPECT_EQ(value, before[key]) << "record " << key << " written over";
      }
    }
    EXPECT_EQ(keyOf.size(), listed.size());
    for (const std::string& id : listed) EXPECT_EQ(keyOf.count(id), 1u) << "work " << id << " not recorded";

    std::map<std::string, std::vector<std::string>> filesOf;  // key -> file names
    for (const auto& entry : fs::directory_iterator(SaveFolder() / author.nickname)) {
      const std::string name = entry.path().filename().string();
      if (IsWorksTable(name)) continue;
      if (!missing.empty() && name.rfind(".trawlix-partial-", 0) == 0) continue;
      const size_t separator = name.find("、");
      ASSERT_NE(separator, std::string::npos) << "a file that is no video: " << name;
      const std::string key = name.substr(0, separator);
      ASSERT_EQ(records.count(key), 1u) << "a video without record: " << name;
      if (fs::file_size(entry.path()) > 0) filesOf[key].push_back(name);
    }
    for (const auto& [id, key] : keyOf) {
      const FakeWork& w = works[id];
      if (missing.count(id)) {
        EXPECT_EQ(filesOf.count(key), 0u) << key;
        continue;
      }
      ASSERT_EQ(filesOf[key], std::vector<std::string>{key + "、" + FakeTitleAsSaved(w.desc) + ".mp4"});
      EXPECT_TRUE(ReadFileBytes(SaveFolder() / author.nickname / filesOf[key][0]) ==
                  FakeVideoBytes(id, w.videoSize))
          << "not the whole video of " << key;
    }
    before = records;
  }

  // Size, change time and file of everything in the program and save folders.
  std::map<std::string, std::tuple<off_t, long, long, ino_t>> Stamps() const {
    std::map<std::string, std::tuple<off_t, long, long, ino_t>> stamps;
    for (const std::string& file : scratch.Files()) {
      struct stat st {};
      EXPECT_EQ(::stat((scratch.Path() / file).c_str(), &st), 0) << file;
      stamps[file] = {st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec, st.st_ino};
    }
    return stamps;
  }

  // Transfers of videos from the storage host (each one follows a play address).
  int VideoRequests() const {
    const std::vector<FakeRequest> requests = service.Requests();
    return static_cast<int>(std::count_if(requests.begin(), requests.end(), [](const FakeRequest& r) {
      return r.route == FakeRoute::Video && r.target.rfind("/tos/", 0) == 0;
    }));
  }

  FakeAuthor author;
  std::map<std::string, FakeWork> works;      // by id, every work the author ever published
  std::map<std::string, std::string> before;  // the records as the last check saw them
};

TEST_F(ArchiveAcrossRunsTest, NewWorksGetTheNextNumbersAndMissingVideosAreFetchedAgain) {
  std::vector<std::string> listed;
  for (const FakeWork& w : author.works) listed.push_back(w.awemeId);

  // Run 1: twenty works listed and recorded; the service holds back the last five videos,
  // deepest in the listing, so they never arrive in this run. A run whose process ended
  // mid-transfer leaves no file at such a name, a failed transfer an empty one: two of each
  // kind are left so.
  std::set<std::string> heldBack;
  for (int i = 15; i < 20; ++i) {
    heldBack.insert(author.works[i].awemeId);
    // Held mid-body until the transfer gives up; the verify pass's own try is refused.
    service.Fail({FakeRoute::Video, FakeFault::Stall, author.works[i].awemeId, 1});
    service.Fail({FakeRoute::Video, FakeFault::ErrorStatus, author.works[i].awemeId, -1, 403});
  }
  Collect(service.ShortLink(author.works[0].awemeId));
  ASSERT_EQ(desktop->RowCount(), 20);
  for (int row = 18; row < 20; ++row) {
    ASSERT_TRUE(fs::remove(VideoPath(author.nickname, row)));
  }
  ASSERT_NO_FATAL_FAILURE(ExpectArchive(listed, heldBack));
  service.ClearFaults();
  // The addresses in the records have expired by the next day.
  for (int i = 15; i < 20; ++i) {
    const std::string& id = author.works[i].awemeId;
    ASSERT_TRUE(WriteProfileValue(CollectionDatabase::PathIn(state->programDirectory),
                                  Utf8ToLocal(author.nickname), std::to_string(i + 1),
                                  id + " https://127.0.0.1:1/expired/" + id));
  }
  before = Records();

  // Run 2: five newer works, one titled as the first work. They take the numbers after the
  // highest key; the listing goes past the pages of known works down to the five works
  // owed a video and fetches them from the page's fresh addresses under their own keys.
  std::vector<FakeWork> newer = MakeFakeAuthor(8, "x", 5, 20000).works;
  for (size_t i = 0; i < newer.size(); ++i) {
    newer[i].createTime = author.works[0].createTime + 3600 - static_cast<int64_t>(i);
    works[newer[i].awemeId] = newer[i];
  }
  newer[2].desc = author.works[0].desc;
  works[newer[2].awemeId] = newer[2];
  service.PublishWorks(author.secUid, newer);
  for (auto it = newer.rbegin(); it != newer.rend(); ++it) listed.insert(listed.begin(), it->awemeId);
  const int videoRequestsBefore = VideoRequests();
  std::map<std::string, int> requestsBefore;  // video requests of each work in run 1
  for (const auto& [id, w] : works) requestsBefore[id] = VideoRequestsFor(id);
  NewRun();
  Collect(service.ShortLink(newer[0].awemeId));

  ASSERT_EQ(desktop->RowCount(), 10);
  for (int row = 0; row < 10; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    const FakeWork& w = row < 5 ? newer[row] : author.works[row + 10];
    EXPECT_EQ(Cell(row, 0), std::to_string(row < 5 ? 21 + row : row + 11));
    EXPECT_EQ(Cell(row, 2), w.awemeId);
    EXPECT_EQ(Cell(row, 3), "真");
    EXPECT_EQ(Cell(row, 4), service.PlayUrl(w.awemeId));
    EXPECT_EQ(VideoRequestsFor(w.awemeId) - requestsBefore[w.awemeId], 1) << "asked once in this run";
  }
  EXPECT_EQ(VideoRequests() - videoRequestsBefore, 10);
  EXPECT_EQ(NoticeTexts().back(), SummaryText(10, 0));
  ASSERT_NO_FATAL_FAILURE(ExpectArchive(listed));
  const std::string title = FakeTitleAsSaved(author.works[0].desc);
  EXPECT_TRUE(ReadFileBytes(SaveFolder() / author.nickname / ("1、" + title + ".mp4")) ==
              FakeVideoBytes(author.works[0].awemeId, 30000));
  EXPECT_TRUE(ReadFileBytes(SaveFolder() / author.nickname / ("23、" + title + ".mp4")) ==
              FakeVideoBytes(newer[2].awemeId, 20000));

  // Run 3: nothing new and nothing owed. One page of known works ends the listing; nothing
  // is downloaded and no file is written or touched.
  NewRun();
  // The copy of the database that the start's save-folder write replaced is freed first.
  ASSERT_TRUE(WaitForDetachedWorkers(std::chrono::seconds(60)));
  const auto stamps = Stamps();
  const std::string database = ReadFileBytes(ProgramFolder() / "数据库文件.ini");
  const int listingsBefore = service.CountRequests(FakeRoute::Listing);
  const int videosBefore = VideoRequests();
  Collect(service.ShortLink(newer[0].awemeId));
  EXPECT_EQ(desktop->RowCount(), 0);
  EXPECT_EQ(NoticeTexts().back(), SummaryText(0, 0));
  EXPECT_EQ(service.CountRequests(FakeRoute::Listing) - listingsBefore, 1);
  EXPECT_EQ(VideoRequests(), videosBefore);
  EXPECT_EQ(ReadFileBytes(ProgramFolder() / "数据库文件.ini"), database);
  EXPECT_EQ(Stamps(), stamps);
  ASSERT_NO_FATAL_FAILURE(ExpectArchive(listed));
}

}  // namespace
