// A disk that fills up, for real: the tool runs as its own process in a private mount
// namespace (as root, as the tests run) over a tmpfs of a few megabytes, which holds either
// the save folder or the program's folder with its database. After each collection: every
// file under a video's name is empty or that video whole, every video has its record, no
// record is written over, and what broken transfers kept is the true start of its video.
// Once there is room again, the next collection completes everything. Where no private
// mount namespace or tmpfs can be had, the rows skip and say why.

#include <sys/wait.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/store/author_archive.h"
#include "tests/collection/workflow_fixture.h"

namespace {

namespace fs = std::filesystem;

// One collection's output from the child: its rows, tooltips and notices.
struct ChildRun {
  std::string said;
  int rows = 0;
  int downloaded = 0;
  std::vector<std::string> notices;
  std::map<std::string, std::string> tips;  // row number -> tooltip

  explicit ChildRun(std::string text) : said(std::move(text)) {
    for (size_t at = 0; at < said.size();) {
      const size_t end = std::min(said.find('\n', at), said.size());
      const std::string line = said.substr(at, end - at);
      at = end + 1;
      if (line.rfind("ROW ", 0) == 0) {
        ++rows;
        downloaded += line.back() == '1';
      } else if (line.rfind("NOTICE ", 0) == 0) {
        notices.push_back(line.substr(7));
      } else if (line.rfind("TIP ", 0) == 0) {
        const size_t space = line.find(' ', 4);
        tips[line.substr(4, space - 4)] = line.substr(space + 1);
      }
    }
  }
  int NoticesStarting(const std::string& words) const {
    int count = 0;
    for (const std::string& notice : notices) count += notice.rfind(words, 0) == 0;
    return count;
  }
  int NoticesHolding(const std::string& words) const {
    int count = 0;
    for (const std::string& notice : notices) count += notice.find(words) != std::string::npos;
    return count;
  }
};

// What an author's folder and section hold after a run.
struct ArchiveSeen {
  std::map<std::string, std::string> records;  // key -> value of the author's section
  std::set<std::string> wholeVideos;          // keys whose video is whole
  std::map<std::string, size_t> partials;     // work id whose video a partial starts -> its size
};

class FullDiskTest : public WorkflowFixture {
 protected:
  FullDiskTest() : mount(scratch.Path() / "tmpfs") { fs::create_directories(mount); }

  // Runs script as root in a private mount namespace. Gives why the row cannot run here, or
  // nothing once the script ran (failing the test when it did not end well).
  std::optional<std::string> RunInNamespace(const std::string& script) {
    if (std::system("unshare -m true >/dev/null 2>&1") != 0) {
      return "no private mount namespace here (unshare -m needs CAP_SYS_ADMIN)";
    }
    WriteFileBytes(scratch.Path() / "script.sh", "set -e\n" + script);
    const int status =
        std::system(("unshare -m sh '" + (scratch.Path() / "script.sh").string() + "'").c_str());
    if (WIFEXITED(status) && WEXITSTATUS(status) == 32) return "mount -t tmpfs refused here";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the script ended with " << status;
    return std::nullopt;
  }

  // The shell line of one collection of the author by the tool in its own process, over the
  // program folder program, what it says going to the file said.
  std::string Collection(const fs::path& program, const std::string& said) const {
    WriteFileBytes(scratch.Path() / "service.pem", service.CertificatePem());
    return "'" TRAWLIX_CRASH_CHILD "' '" + program.string() + "' " + std::to_string(service.Port()) +
           " '" + (scratch.Path() / "service.pem").string() + "' '" +
           service.ShortLink(author.works[0].awemeId) + "' --notices > '" +
           (scratch.Path() / said).string() + "'\n";
  }

  ChildRun Said(const std::string& name) const {
    ChildRun run(ReadFileBytes(scratch.Path() / name));
    EXPECT_NE(run.said.find("DONE\n"), std::string::npos) << run.said;
    return run;
  }

  // Checks what the author's folder and the database's section hold: every record a whole
  // line of a work of the author, each work recorded once; every file under a video's name
  // empty or the whole video of the work its number is recorded for; every partial the true
  // start of a video of the author; no temporary file left.
  ArchiveSeen CheckArchive(const fs::path& authorFolder, const fs::path& database) const {
    ArchiveSeen seen;
    std::set<std::string> ids;
    ForEachSectionEntry(Utf8ToLocal(database.string()), Utf8ToLocal(author.nickname),
                        [&](std::string_view key, std::string_view value) {
                          const std::string id(value.substr(0, value.find(' ')));
                          EXPECT_EQ(std::string(value), id + " " + service.PlayUrl(id)) << "a torn record";
                          EXPECT_TRUE(ids.insert(id).second) << "recorded twice: " << id;
                          EXPECT_TRUE(seen.records.emplace(key, value).second) << "a key twice: " << key;
                        });
    for (const auto& entry : fs::directory_iterator(authorFolder)) {
      const std::string name = entry.path().filename().string();
      const std::string bytes = ReadFileBytes(entry.path());
      EXPECT_EQ(name.find(".trawlix-download-"), std::string::npos) << name;
      EXPECT_EQ(name.find(".part"), std::string::npos) << name;
      if (IsWorksTable(name)) {
        EXPECT_TRUE(bytes.empty() || bytes.back() == '\n') << "a cut table: " << name;
      } else if (name.rfind(".trawlix-partial-", 0) == 0) {
        const FakeWork* started = nullptr;
        for (const FakeWork& w : author.works) {
          if (name.ends_with("-" + std::to_string(w.videoSize)) && !bytes.empty() &&
              bytes.size() < w.videoSize && bytes == FakeVideoBytes(w.awemeId, bytes.size())) {
            started = &w;
          }
        }
        if (started) seen.partials[started->awemeId] = bytes.size();
        EXPECT_NE(started, nullptr) << "a partial that starts no video: " << name;
      } else {
        const std::string key = LocalToUtf8(KeyOfFileName(Utf8ToLocal(name)));
        const auto record = seen.records.find(key);
        EXPECT_NE(record, seen.records.end()) << "a video without a record: " << name;
        if (record == seen.records.end()) continue;
        const std::string id = record->second.substr(0, record->second.find(' '));
        const bool whole = bytes == FakeVideoBytes(id, author.works[0].videoSize);
        EXPECT_TRUE(bytes.empty() || whole) << "not the whole video of its record: " << name;
        if (whole) seen.wholeVideos.insert(key);
      }
    }
    return seen;
  }

  // How many video requests asked for the work's video from byte first on.
  int RangeRequests(const std::string& awemeId, size_t first) const {
    int count = 0;
    for (const FakeRequest& r : service.Requests()) {
      count += r.route == FakeRoute::Video && r.target.find(awemeId) != std::string::npos &&
               r.head.find("Range: bytes=" + std::to_string(first) + "-") != std::string::npos;
    }
    return count;
  }

  const fs::path mount;
  FakeAuthor author;
};

// Forty works of 1 MB onto a save folder of 20 MB: the transfers stop once the disk is full,
// the works left stay owed with what arrived of them, and once the disk has room, the next
// collection fetches them, continuing each part, and leaves every video whole.
TEST_F(FullDiskTest, SaveFolderFillsUpThenSpaceComesBack) {
  author = MakeFakeAuthor(44, "满盘作者", 40, 1000000);
  service.AddAuthor(author);
  // Slow enough that many transfers run at once when the disk fills up.
  service.SetVideoRate(4000000);
  // The database beside the program, outside the mount; the save folder inside it.
  state->Database().WriteSaveFolder(Utf8ToLocal((mount / "videos").string() + "/"));
  const fs::path first = scratch.Path() / "first";
  const fs::path second = scratch.Path() / "second";
  const fs::path database = ProgramFolder() / "数据库文件.ini";
  const std::optional<std::string> skip = RunInNamespace(
      "mount -t tmpfs -o size=20m tmpfs '" + mount.string() + "'\nmkdir '" +
      (mount / "videos").string() + "' '" + first.string() + "' '" + second.string() + "'\n" +
      Collection(ProgramFolder(), "said1") + "cp -a '" + mount.string() + "/.' '" + first.string() +
      "'\ncp '" + database.string() + "' '" + first.string() + "/db.ini'\n" +
      "mount -o remount,size=64m tmpfs '" + mount.string() + "'\n" +
      Collection(ProgramFolder(), "said2") + "cp -a '" + mount.string() + "/.' '" + second.string() + "'\n");
  if (skip) GTEST_SKIP() << *skip;
  if (HasFailure()) return;

  const ChildRun full = Said("said1");
  EXPECT_EQ(full.rows, 40);
  EXPECT_GE(full.downloaded, 1);
  EXPECT_LT(full.downloaded, 40) << "the disk was meant to fill up";
  // Once, naming the author's folder; the works tables that no longer fit are said apart.
  EXPECT_EQ(full.NoticesStarting("磁盘空间不足：“" + (mount / "videos").string()), 1) << full.said;
  EXPECT_EQ(full.NoticesHolding(author.nickname + "”所在的磁盘已满"), 1) << full.said;
  EXPECT_EQ(full.NoticesHolding("正在下载"), 0) << "nothing is tried again against a full disk";
  EXPECT_EQ(static_cast<int>(full.tips.size()), 40 - full.downloaded);
  for (const auto& [number, tip] : full.tips) EXPECT_NE(tip.find("磁盘已满"), std::string::npos) << number << ": " << tip;
  const ArchiveSeen before = CheckArchive(first / "videos" / author.nickname, first / "db.ini");
  EXPECT_EQ(before.records.size(), 40u);
  EXPECT_EQ(static_cast<int>(before.wholeVideos.size()), full.downloaded);
  EXPECT_FALSE(before.partials.empty()) << "the transfers the disk cut kept what arrived";

  const ChildRun room = Said("said2");
  EXPECT_EQ(room.rows, 40 - full.downloaded) << "the owed works, and no other";
  EXPECT_EQ(room.downloaded, room.rows);
  EXPECT_EQ(room.NoticesHolding("磁盘空间不足"), 0) << room.said;
  const ArchiveSeen after = CheckArchive(second / "videos" / author.nickname, database);
  EXPECT_EQ(after.records, before.records) << "a record was written over";
  EXPECT_EQ(after.wholeVideos.size(), 40u);
  EXPECT_TRUE(after.partials.empty());
  for (const auto& [id, size] : before.partials) {
    EXPECT_GE(RangeRequests(id, size), 1) << "the part kept of " << id << " was not continued";
  }
  std::printf("[full save folder] %d of 40 videos of 1 MB fitted on 20 MB, %zu partials kept\n",
              full.downloaded, before.partials.size());
}

// The program's folder with its database on a disk with room for a few more records: the
// record that does not fit stops the listing, that work is not downloaded, and the records
// before it stay whole; once there is room, the next collection records and fetches the rest.
TEST_F(FullDiskTest, DatabaseDiskFillsWhenARecordIsDue) {
  author = MakeFakeAuthor(45, "记录作者", 12, 20000);
  service.AddAuthor(author);
  // The database as an older run left it, another author's records bringing it near 4 KB,
  // one page of the tmpfs: the disk keeps one page free, so the records that fit are those
  // that keep the file within its page.
  const std::string recordLine = "1=" + author.works[0].awemeId + " " + service.PlayUrl(author.works[0].awemeId) + "\r\n";
  std::string text = Utf8ToLocal("[全局存放]\r\n位置=" + SaveFolder().string() + "/\r\n[旧作者]\r\n");
  for (int key = 1; text.size() + recordLine.size() < 4096 - 3 * recordLine.size(); ++key) {
    text += std::to_string(key) + "=7000000000000000" + std::to_string(100 + key) + " https://old/" +
            std::string(40, 'x') + "\r\n";
  }
  const fs::path staged = scratch.Path() / "staged";
  fs::create_directories(staged);
  WriteFileBytes(staged / "数据库文件.ini", text);
  const fs::path program = mount / "program";
  const fs::path folder = SaveFolder() / author.nickname;
  const fs::path first = scratch.Path() / "first";
  const fs::path second = scratch.Path() / "second";
  const std::optional<std::string> skip = RunInNamespace(
      "mount -t tmpfs -o size=1m tmpfs '" + mount.string() + "'\nmkdir '" + program.string() +
      "'\ncp -a '" + staged.string() + "/.' '" + program.string() + "'\n" +
      // Full, then one page freed.
      "dd if=/dev/zero of='" + (mount / "filler").string() + "' bs=4096 2>/dev/null || true\n" +
      "truncate -s -4096 '" + (mount / "filler").string() + "'\n" + Collection(program, "said1") +
      "cp -a '" + program.string() + "' '" + first.string() + "'\ncp -a '" + folder.string() + "' '" +
      (first / "videos").string() + "'\nrm '" + (mount / "filler").string() +
      "'\n" + Collection(program, "said2") + "cp -a '" + program.string() + "' '" + second.string() + "'\n");
  if (skip) GTEST_SKIP() << *skip;
  if (HasFailure()) return;

  const ChildRun full = Said("said1");
  ASSERT_GE(full.rows, 2) << full.said;
  ASSERT_LT(full.rows, 12) << "the disk was meant to fill up";
  const std::string refused = std::to_string(full.rows);
  EXPECT_EQ(full.downloaded, full.rows - 1) << "every recorded work is downloaded, the refused one is not";
  ASSERT_EQ(full.tips.count(refused), 1u) << full.said;
  EXPECT_NE(full.tips.at(refused).find("数据库文件"), std::string::npos) << full.tips.at(refused);
  EXPECT_NE(full.tips.at(refused).find("磁盘空间不足"), std::string::npos) << full.tips.at(refused);
  EXPECT_EQ(full.NoticesHolding("编号" + refused + "的作品记录无法写入数据库文件“" +
                                (program / "数据库文件.ini").string() + "”（磁盘空间不足）"),
            1)
      << full.said;
  EXPECT_EQ(full.NoticesHolding("下载失败1个"), 1) << "counted among the failed";
  // The database is whole: the older author's records as they were, the new ones each a line.
  const std::string written = ReadFileBytes(first / "数据库文件.ini");
  EXPECT_EQ(written.substr(0, text.size()), text) << "a record was written over";
  const ArchiveSeen before = CheckArchive(first / "videos", first / "数据库文件.ini");
  EXPECT_EQ(static_cast<int>(before.records.size()), full.rows - 1);
  EXPECT_EQ(static_cast<int>(before.wholeVideos.size()), full.rows - 1);
  EXPECT_EQ(before.records.count(refused), 0u);

  const ChildRun room = Said("said2");
  EXPECT_EQ(room.rows, 12 - (full.rows - 1));
  EXPECT_EQ(room.downloaded, room.rows);
  const fs::path database = second / "数据库文件.ini";
  EXPECT_EQ(ReadFileBytes(database).substr(0, written.size()), written) << "a record was written over";
  const ArchiveSeen after = CheckArchive(folder, database);
  EXPECT_EQ(after.records.size(), 12u);
  EXPECT_EQ(after.wholeVideos.size(), 12u);
  for (const auto& [key, value] : before.records) EXPECT_EQ(after.records.at(key), value);
  std::printf("[full database disk] %d records fitted before the disk was full\n", full.rows - 1);
}

}  // namespace
