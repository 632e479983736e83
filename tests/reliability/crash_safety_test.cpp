// Sudden ends: the tool, in a child process, collects from the fake service (which lives in
// this process and so outlives every kill) and is killed with SIGKILL at random moments, again
// and again on one database and save folder; each kill is followed by a new start and a whole
// collection. No moment may show a cut video or picture, no record may vanish, be torn or
// be written over, and every finished collection leaves every recorded work of its author
// with its complete video, and an image post with every picture and live photo, also those
// whose download the kill cut short.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>
// glibc 2.36's header declares these without C linkage.
extern "C" {
#include <sys/pidfd.h>
}

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "app/saving/works_table.h"
#include "app/store/collection_database.h"
#include "app/store/profile_file.h"
#include "fields/local_utf8.h"
#include "tests/support/fake_douyin_service.h"
#include "tests/support/scratch_folder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A started child with its stdout on a pipe.
struct Child {
  pid_t pid = -1;
  int out = -1;
  std::string said;

  void Read() {
    char buffer[4096];
    for (;;) {
      ssize_t n = ::read(out, buffer, sizeof buffer);
      if (n <= 0) return;
      said.append(buffer, static_cast<size_t>(n));
    }
  }
};

Child Spawn(const std::vector<std::string>& args) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  Child child;
  if (posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) child.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  child.out = fds[0];
  ::fcntl(child.out, F_SETFL, O_NONBLOCK);
  return child;
}

// True when the child has ended; its status in status.
bool Ended(Child& child, int& status) {
  child.Read();
  return ::waitpid(child.pid, &status, WNOHANG) == child.pid;
}

class CrashSafetyTest : public ::testing::Test {
 protected:
  CrashSafetyTest() {
    fs::create_directories(ProgramFolder());
    fs::create_directories(SaveFolder());
    WriteFileBytes(scratch.Path() / "service.pem", service.CertificatePem());
    CollectionDatabase(Database()).WriteSaveFolder(Utf8ToLocal(SaveFolder().string() + "/"));
  }

  fs::path ProgramFolder() const { return scratch.Path() / "program"; }
  fs::path SaveFolder() const { return scratch.Path() / "videos"; }
  Text Database() const { return CollectionDatabase::PathIn(Utf8ToLocal(ProgramFolder().string())); }

  // count new works of one of three authors, in turn by trial (from 1), with titles that tell all works apart
  // and videos of mixed sizes (some large enough to be cut by a kill mid-transfer); every
  // third work is an image post of three pictures, the second a live photo. Each author
  // comes back every third trial with new works: its later runs number them after the
  // records of the earlier ones.
  void PublishWorks(int trial, int count) {
    const size_t index = static_cast<size_t>(trial - 1) % 3;
    if (index == authors.size()) {
      FakeAuthor author;
      author.secUid = "MS4wLjABAAAAcrash" + std::to_string(index);
      author.nickname = "作者" + std::to_string(index + 1) + "号";
      authors.push_back(author.nickname);
      service.AddAuthor(author);
      secUids.push_back(author.secUid);
    }
    current = authors[index];
    std::vector<FakeWork> batch;
    for (int i = 0; i < count; ++i) {
      FakeWork w;
      ++published;
      w.awemeId = std::to_string(7400000000000000000ULL + static_cast<unsigned long long>(published) * 97);
      w.desc = "第" + std::to_string(published) + "个作品 #日常";
      w.createTime = 1800000000 + published * 60;
      w.videoSize = published % 4 == 0 ? 3000000 : 20000 + (published * 7919) % 400000;
      if (published % 3 == 1) MakeFakeImagePost(w, 3, 1, 30000 + (published * 104729) % 200000);
      batch.insert(batch.begin(), w);  // newest first
      works[w.awemeId] = w;
      byShownTitle[FakeTitleAsShown(w.desc)] = w.awemeId;
    }
    service.PublishWorks(secUids[index], batch);
    newest = batch.front().awemeId;
    // Two first transfers are cut, so the verify pass has downloads of its own to be killed in.
    service.Fail({FakeRoute::Video, FakeFault::CutMidBody, batch[1].awemeId, 1});
    service.Fail({FakeRoute::Video, FakeFault::CutMidBody, batch[count - 2].awemeId, 1});
  }

  bool IsAuthor(const std::string& nickname) const {
    return std::find(authors.begin(), authors.end(), nickname) != authors.end();
  }

  Child Start() {
    const std::string link = (runs++ % 2 == 0) ? service.ShortLink(newest) : service.DesktopLink(newest);
    return Spawn({TRAWLIX_CRASH_CHILD, ProgramFolder().string(), std::to_string(service.Port()),
                  (scratch.Path() / "service.pem").string(), link});
  }

  // What the file name (in an author folder) holds when whole, into bytes when given: a
  // work's video, or a post's picture or moving part. False for a name that is none of these.
  bool ExpectedBytes(const std::string& name, std::string* bytes) {
    const size_t sep = name.find("、");
    const size_t dot = name.rfind('.');
    if (sep == std::string::npos || dot == std::string::npos || dot < sep) return false;
    const std::string extension = name.substr(dot + 1);
    std::string title = name.substr(sep + 3, dot - sep - 3);
    if (extension == "mp4" && byShownTitle.count(title)) {
      const FakeWork& w = works[byShownTitle[title]];
      if (bytes) *bytes = FakeVideoBytes(w.awemeId, w.videoSize);
      return true;
    }
    const size_t tail = title.rfind('_');
    if (tail == std::string::npos || tail + 2 != title.size()) return false;
    const size_t k = static_cast<size_t>(title[tail + 1] - '1');
    title.resize(tail);
    if (!byShownTitle.count(title)) return false;
    const FakeWork& w = works[byShownTitle[title]];
    if (k >= w.pictures.size()) return false;
    if (extension == "mp4" && w.pictures[k].movingSize > 0) {
      if (bytes) *bytes = FakeMovingPictureBytesOf(w, k);
      return true;
    }
    if (extension != FakePictureExtension(w.pictures[k].type)) return false;
    if (bytes) *bytes = FakePictureBytesOf(w, k);
    return true;
  }

  // Every video present is empty (what a failed download leaves) or the whole video of its
  // work, every picture and moving part whole; nothing but these, in-flight temporary files
  // and the author folder is in the save folder. Counts the temporary files of transfers in
  // flight.
  void CheckVideos(int& inFlight, int* verified = nullptr) {
    inFlight = 0;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(SaveFolder(), error)) {
      const fs::path& path = entry.path();
      if (entry.is_directory()) {
        ASSERT_EQ(path.parent_path(), SaveFolder()) << path;
        ASSERT_TRUE(IsAuthor(path.filename().string())) << "a folder the tool should not make";
        continue;
      }
      const std::string name = path.filename().string();
      ASSERT_TRUE(IsAuthor(path.parent_path().filename().string())) << path;
      // In flight, or kept by a failed or killed download for the next one to continue.
      if (name.rfind(".trawlix-download-", 0) == 0 || name.rfind(".trawlix-partial-", 0) == 0) {
        ++inFlight;
        continue;
      }
      if (name.rfind("作品信息.", 0) == 0) {
        // A works table is whole whenever it is there; its temporary copy is in flight.
        if (!IsWorksTable(name)) {
          ++inFlight;
          continue;
        }
        const std::string table = ReadFileBytes(path);
        if (name == kWorksTableNames[0]) {
          ASSERT_EQ(table.rfind("\xEF\xBB\xBF\"编号\"", 0), 0u) << "a cut table";
        }
        ASSERT_TRUE(table.empty() || table.back() == '\n') << "a cut table: " << name;
        continue;
      }
      ASSERT_TRUE(ExpectedBytes(name, nullptr)) << "no file of a work: " << name;
      // A file is read again only when it is another one than the last time (rename gives a
      // new inode); the check stays cheap while the folder fills.
      struct stat st {};
      if (::stat(path.c_str(), &st) != 0) continue;  // replaced or deleted meanwhile
      const auto version = std::make_tuple(st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
      auto known = checked.find(path.string());
      if (known != checked.end() && known->second == version) {
        if (verified && st.st_size > 0) ++*verified;
        continue;
      }
      const std::string bytes = ReadFileBytes(path);
      if (bytes.empty()) continue;
      std::string whole;
      ExpectedBytes(name, &whole);
      ASSERT_EQ(bytes.size(), whole.size()) << "a cut file: " << name;
      ASSERT_TRUE(bytes == whole) << "a wrong file: " << name;
      if (verified) ++*verified;
      checked[path.string()] = version;
    }
  }

  // The database parses, every entry of an author is a whole record of a published work,
  // and every record seen before is still there as it was.
  void CheckDatabase() {
    std::map<std::string, std::string> now;
    std::set<std::string> sections;
    bool saveFolderKept = false;
    ASSERT_TRUE(ForEachProfileEntry(Database(), [&](std::string_view section, std::string_view key,
                                                    std::string_view value) {
      if (section == kGlobalSection) {
        saveFolderKept = key == kSaveFolderKey && LocalToUtf8(Text(value)) == SaveFolder().string() + "/";
        return;
      }
      EXPECT_TRUE(IsAuthor(LocalToUtf8(Text(section))));
      sections.insert(LocalToUtf8(Text(section)));
      now[LocalToUtf8(Text(section)) + "/" + std::string(key)] = std::string(value);
    }));
    ASSERT_TRUE(saveFolderKept);
    std::string raw = ReadFileBytes(fs::path(LocalToUtf8(Database())));
    size_t lines = 0;
    for (size_t at = 0; (at = raw.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    EXPECT_EQ(lines, now.size() + 2 + sections.size())
        << "section lines, the save folder and one line per record";
    EXPECT_EQ(raw.substr(raw.size() - 2), "\r\n");
    for (const auto& [key, value] : now) {
      const std::string id = value.substr(0, value.find(' '));
      ASSERT_EQ(works.count(id), 1u) << key << "=" << value;
      ASSERT_EQ(value, id + " " + service.PlayUrl(id)) << "a torn record";
    }
    for (const auto& [key, value] : records) {
      ASSERT_EQ(now.count(key), 1u) << "record " << key << " lost";
      ASSERT_EQ(now[key], value) << "record " << key << " written over";
    }
    records = now;
  }

  // Every record of the author (every author when empty) has its video: the file
  // "<key>、<title>.mp4" in the author's folder, whole, and an image post each picture and
  // moving part. Counts the videos so checked.
  void CheckEveryRecordHasItsVideo(const std::string& nickname, int& videos) {
    for (const auto& [sectionAndKey, value] : records) {
      const size_t slash = sectionAndKey.find('/');
      const std::string section = sectionAndKey.substr(0, slash);
      if (!nickname.empty() && section != nickname) continue;
      const FakeWork& w = works[value.substr(0, value.find(' '))];
      const fs::path file = SaveFolder() / section /
                            (sectionAndKey.substr(slash + 1) + "、" + FakeTitleAsShown(w.desc) + ".mp4");
      ASSERT_TRUE(ReadFileBytes(file) == FakeVideoBytes(w.awemeId, w.videoSize))
          << "no whole video for record " << sectionAndKey << ": " << file;
      ++videos;
      const std::string stem = sectionAndKey.substr(slash + 1) + "、" + FakeTitleAsShown(w.desc) + "_";
      for (size_t k = 0; k < w.pictures.size(); ++k) {
        const std::string part = stem + std::to_string(k + 1);
        ASSERT_TRUE(ReadFileBytes(SaveFolder() / section / (part + "." + FakePictureExtension(w.pictures[k].type))) ==
                    FakePictureBytesOf(w, k))
            << "no whole picture " << k + 1 << " for record " << sectionAndKey;
        if (w.pictures[k].movingSize > 0) {
          ASSERT_TRUE(ReadFileBytes(SaveFolder() / section / (part + ".mp4")) == FakeMovingPictureBytesOf(w, k))
              << "no whole moving part " << k + 1 << " for record " << sectionAndKey;
        }
      }
    }
  }

  FakeDouyinService service;
  ScratchFolder scratch;
  std::vector<std::string> authors;  // nicknames
  std::vector<std::string> secUids;
  std::map<std::string, FakeWork> works;
  std::map<std::string, std::string> byShownTitle;
  std::map<std::string, std::string> records;  // key -> value, as last seen
  std::string newest;
  std::map<std::string, std::tuple<ino_t, off_t, time_t, long>> checked;  // path -> version read whole
  std::string current;  // nickname of the trial's author
  int published = 0;
  int runs = 0;
};

// A kill in the middle of a large video's transfer: what arrived stays, and the next run asks
// only for the rest.
TEST_F(CrashSafetyTest, AKilledTransferIsContinuedByTheNextRun) {
  FakeAuthor author;
  author.secUid = "MS4wLjABAAAAresume";
  author.nickname = "续传作者";
  FakeWork w;
  w.awemeId = "7400000000000099991";
  w.desc = "大视频";
  w.createTime = 1800000000;
  w.videoSize = 3'000'000;
  author.works = {w};
  service.AddAuthor(author);
  authors.push_back(author.nickname);
  works[w.awemeId] = w;
  byShownTitle[FakeTitleAsShown(w.desc)] = w.awemeId;
  newest = w.awemeId;
  service.SetVideoRate(2'000'000);

  // Killed once the transfer's file holds a third of the video.
  Child doomed = Start();
  ASSERT_GT(doomed.pid, 0);
  const fs::path folder = SaveFolder() / author.nickname;
  std::uintmax_t held = 0;
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (held < w.videoSize / 3 && Clock::now() < deadline) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
      if (entry.path().filename().string().rfind(".trawlix-download-", 0) == 0) {
        held = std::max(held, fs::file_size(entry.path(), error));
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::kill(doomed.pid, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(doomed.pid, &status, 0), doomed.pid);
  ::close(doomed.out);
  ASSERT_GE(held, w.videoSize / 3) << "the transfer never got that far";
  int inFlight = 0;
  ASSERT_NO_FATAL_FAILURE(CheckVideos(inFlight));
  EXPECT_EQ(inFlight, 1);

  service.SetVideoRate(0);
  const size_t sentBefore = service.VideoBytesSent();
  Child run = Start();
  ASSERT_GT(run.pid, 0);
  while (!Ended(run, status)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ::close(run.out);
  ASSERT_NE(run.said.find("ROW 1 " + w.awemeId + " 1"), std::string::npos) << run.said;
  ASSERT_NO_FATAL_FAILURE(CheckVideos(inFlight));
  EXPECT_EQ(inFlight, 0) << "what the killed run received is left behind";
  ASSERT_NO_FATAL_FAILURE(CheckDatabase());
  int videos = 0;
  ASSERT_NO_FATAL_FAILURE(CheckEveryRecordHasItsVideo(author.nickname, videos));
  EXPECT_EQ(videos, 1);
  // The next run asked for the rest from where the killed run's file ended, and the wire
  // carried no more than that (and the piece of a throttled body the fake may still have
  // pushed at the dead connection).
  long long first = -1;
  for (const FakeRequest& r : service.Requests()) {
    const size_t at = r.head.find("Range: bytes=");
    if (r.route == FakeRoute::Video && at != std::string::npos) first = std::stoll(r.head.substr(at + 13));
  }
  EXPECT_GE(first, static_cast<long long>(held)) << "no range, or not from the bytes held";
  EXPECT_LE(service.VideoBytesSent() - sentBefore, w.videoSize - w.videoSize / 3 + 200'000);
}

TEST_F(CrashSafetyTest, FiftyKillsInARowLoseNothing) {
  constexpr int kKills = 50;
  std::mt19937 random(20261212);
  int kills = 0, trials = 0, killsListing = 0, killsVerifying = 0, killsMidTransfer = 0;
  int finishedBeforeKill = 0, checksWhileRunning = 0, rowsListed = 0, fetchedAgain = 0;
  double fullRunMs = 250;  // length of the latest run of a whole collection of six works

  while (kills < kKills) {
    ASSERT_LT(trials, 4 * kKills) << "the child keeps finishing before the kill";
    ++trials;
    PublishWorks(trials, 6);

    // A run killed at a random moment of its likely length; the folder is watched meanwhile.
    Child doomed = Start();
    ASSERT_GT(doomed.pid, 0);
    // Every second kill aims at the end of a run, where the verify pass works.
    const int span = static_cast<int>(fullRunMs * 1100);
    const auto doomedStart = Clock::now();
    const auto killAt = doomedStart + std::chrono::microseconds(
        std::uniform_int_distribution<int>(trials % 2 ? span * 2 / 3 : 0, span)(random));
    // A thread of its own waits for the child's end until the kill's moment, then kills it:
    // the kill comes on time and the end is seen at once, however long a folder check takes.
    // Through the process descriptor the signal never reaches another process.
    const int pidfd = ::pidfd_open(doomed.pid, 0);
    ASSERT_GE(pidfd, 0);
    std::atomic<bool> over{false};
    Clock::time_point doomedEnd;
    std::thread killer([&] {
      const auto wait = std::chrono::ceil<std::chrono::milliseconds>(killAt - Clock::now());
      pollfd ended{pidfd, POLLIN, 0};
      if (::poll(&ended, 1, static_cast<int>(std::max<long long>(wait.count(), 0))) == 0) {
        ::pidfd_send_signal(pidfd, SIGKILL, nullptr, 0);
      }
      doomedEnd = Clock::now();
      over = true;
    });
    while (!over) {
      int inFlight = 0;
      doomed.Read();
      CheckVideos(inFlight);
      if (HasFatalFailure()) {
        ::pidfd_send_signal(pidfd, SIGKILL, nullptr, 0);
        break;
      }
      ++checksWhileRunning;
    }
    killer.join();
    ::close(pidfd);
    if (HasFatalFailure()) {
      ::waitpid(doomed.pid, nullptr, 0);
      return;
    }
    int status = 0;
    ASSERT_EQ(::waitpid(doomed.pid, &status, 0), doomed.pid);
    doomed.Read();
    // It may have ended on its own just before the signal.
    const bool ended = !(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    if (ended) {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << doomed.said;
      ++finishedBeforeKill;
      fullRunMs = std::chrono::duration<double, std::milli>(doomedEnd - doomedStart).count();
    } else {
      ++kills;
      if (doomed.said.find('V') != std::string::npos) ++killsVerifying;
      else ++killsListing;
      int inFlight = 0;
      ASSERT_NO_FATAL_FAILURE(CheckVideos(inFlight));
      if (inFlight > 0) ++killsMidTransfer;
      ASSERT_NO_FATAL_FAILURE(CheckDatabase());
    }
    ::close(doomed.out);

    // A new start and a whole collection.
    const std::map<std::string, std::string> recordedBefore = records;
    const auto started = Clock::now();
    Child run = Start();
    ASSERT_GT(run.pid, 0);
    while (!Ended(run, status)) {
      ASSERT_LT(Clock::now() - started, std::chrono::seconds(60)) << "a collection hangs";
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::close(run.out);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << run.said;
    ASSERT_NE(run.said.find("DONE\n"), std::string::npos) << run.said;
    int inFlight = 0;
    ASSERT_NO_FATAL_FAILURE(CheckVideos(inFlight));
    EXPECT_EQ(inFlight, 0) << "temporary files of killed downloads are left behind";
    for (const auto& entry : fs::directory_iterator(ProgramFolder())) {
      EXPECT_EQ(entry.path().filename(), "数据库文件.ini") << "a leftover of a killed database write";
    }
    ASSERT_NO_FATAL_FAILURE(CheckDatabase());
    // Every row of the run is recorded under its number and ends downloaded; every record
    // of the author has its whole video, also those a kill left without one.
    int rows = 0;
    for (size_t at = 0; (at = run.said.find("ROW ", at)) != std::string::npos; ++at) {
      const size_t end = run.said.find('\n', at);
      std::istringstream line(run.said.substr(at + 4, end - at - 4));
      std::string number, id, downloaded;
      line >> number >> id >> downloaded;
      ++rows;
      EXPECT_EQ(records[current + "/" + number], id + " " + service.PlayUrl(id));
      if (recordedBefore.count(current + "/" + number)) ++fetchedAgain;
      EXPECT_EQ(downloaded, "1") << "row " << rows << " not downloaded";
    }
    rowsListed += rows;
    int videos = 0;
    ASSERT_NO_FATAL_FAILURE(CheckEveryRecordHasItsVideo(current, videos));
    // The works table of the author holds every record once, also those of killed runs.
    std::multiset<std::string> tableRows;
    for (const WorksTableRow& row : ReadWorksTable(Utf8ToLocal((SaveFolder() / current).string()))) {
      tableRows.insert(row[kTableNumber] + " " + row[kTableWorkId]);
    }
    std::multiset<std::string> recordRows;
    for (const auto& [key, value] : records) {
      if (key.rfind(current + "/", 0) != 0) continue;
      recordRows.insert(key.substr(current.size() + 1) + " " + value.substr(0, value.find(' ')));
    }
    EXPECT_EQ(tableRows, recordRows) << "the works table of " << current;
  }

  // Afterwards: every work published is recorded once and has its whole video under the
  // number of its record, and every video present is whole.
  int verified = 0, inFlight = 0, videos = 0;
  ASSERT_NO_FATAL_FAILURE(CheckVideos(inFlight, &verified));
  ASSERT_NO_FATAL_FAILURE(CheckDatabase());
  ASSERT_NO_FATAL_FAILURE(CheckEveryRecordHasItsVideo("", videos));
  std::set<std::string> recorded;
  for (const auto& [key, value] : records) recorded.insert(value.substr(0, value.find(' ')));
  EXPECT_EQ(recorded.size(), records.size()) << "a work recorded twice";
  EXPECT_EQ(recorded.size(), works.size()) << "a published work not recorded";
  EXPECT_EQ(videos, static_cast<int>(works.size()));
  std::printf(
      "[crash safety] trials %d, kills %d (before the verify pass %d, in it %d, with a video "
      "transfer in flight %d), runs that finished before their kill %d, folder checks while "
      "running %d, rows listed by whole runs %d, records %zu, works published %zu, files "
      "(videos, pictures, moving parts) verified byte-identical %d, works a kill left "
      "without a file and a later run fetched %d, "
      "leftover temporary files %d\n",
      trials, kills, killsListing, killsVerifying, killsMidTransfer, finishedBeforeKill,
      checksWhileRunning, rowsListed, records.size(), works.size(), verified, fetchedAgain,
      inFlight);
}

}  // namespace
