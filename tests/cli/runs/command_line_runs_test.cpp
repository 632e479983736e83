// The command line run as a timer or a shell runs it: a process of its own, no display at
// all (run_headless.sh), the fake service in this test's process. trawlix-fake-cli is the
// program's command line wired to the fake; the product `trawlix` itself runs where no
// service is needed (bad input, a window that holds the database).

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/messages/list_texts.h"
#include "app/messages/page_route_texts.h"
#include "app/store/collection_database.h"
#include "app/store/profile_file.h"
#include "fields/local_utf8.h"
#include "tests/cli/runs/child_run.h"
#include "tests/support/fake_douyin_service.h"
#include "tests/support/fake_service_modes.h"
#include "tests/support/nss_trust.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using Records = std::map<std::string, std::string>;  // key -> value, UTF-8

class CommandLineRunTest : public ::testing::Test {
 protected:
  CommandLineRunTest() {
    // What an earlier test set goes; its authors stay, each test has its own.
    service.ClearFaults();
    service.SetListingLimit({});
    service.SetWebRules({});
    service.SetCdnRules({});
    service.SetListingDelay(0ms);
    service.SetVideoRate(0);
    fs::create_directories(program);
    fs::create_directories(videos);
    WriteFileBytes(pem, service.CertificatePem());
    WriteSaveFolder(database);
  }

  void WriteSaveFolder(const fs::path& db) {
    fs::create_directories(db.parent_path());
    ASSERT_TRUE(CollectionDatabase(Utf8ToLocal(db.string())).WriteSaveFolder(Utf8ToLocal(videos.string() + "/")));
  }

  // The program's command line against the fake service, with these arguments.
  std::vector<std::string> FakeCli(const std::vector<std::string>& arguments) const {
    std::vector<std::string> all = {TRAWLIX_FAKE_CLI, std::to_string(service.Port()), pem.string(),
                                    program.string()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return all;
  }

  // Runs it to its end.
  std::unique_ptr<ChildRun> Run(const std::vector<std::string>& arguments) {
    auto run = std::make_unique<ChildRun>(FakeCli(arguments));
    EXPECT_TRUE(run->Wait(300s)) << "the run did not end:\n" << run->Err();
    return run;
  }

  Records RecordsOf(const fs::path& db, const std::string& nickname) const {
    Records records;
    ForEachSectionEntry(Utf8ToLocal(db.string()), Utf8ToLocal(nickname),
                        [&](std::string_view key, std::string_view value) {
                          records[LocalToUtf8(Text(key))] = LocalToUtf8(Text(value));
                        });
    return records;
  }

  fs::path Video(const FakeAuthor& author, int number, const FakeWork& work) const {
    return videos / author.nickname / (std::to_string(number) + "、" + FakeTitleAsSaved(work.desc) + ".mp4");
  }

  // The work is recorded under number and its video is whole.
  void ExpectWork(const fs::path& db, const FakeAuthor& author, int number, const FakeWork& work) {
    SCOPED_TRACE(author.nickname + " " + std::to_string(number));
    EXPECT_EQ(RecordsOf(db, author.nickname)[std::to_string(number)].rfind(work.awemeId + " ", 0), 0u);
    EXPECT_TRUE(ReadFileBytes(Video(author, number, work)) == FakeVideoBytes(work.awemeId, work.videoSize));
  }

  // Every work of the author, numbered from 1 as a first collection lists them (newest
  // first), recorded with its whole video.
  void ExpectWholeArchive(const fs::path& db, const FakeAuthor& author) {
    EXPECT_EQ(RecordsOf(db, author.nickname).size(), author.works.size());
    for (size_t i = 0; i < author.works.size(); ++i) {
      ExpectWork(db, author, static_cast<int>(i + 1), author.works[i]);
    }
  }

  // The lines a collection of the author's works writes: its start, then each work listed
  // (number, title as shown), the notice of the verify pass and the summary.
  std::vector<std::string> CollectionLines(const std::string& nickname,
                                           const std::vector<std::pair<int, const FakeWork*>>& listed,
                                           const std::string& summary) const {
    std::vector<std::string> lines = {"开始采集「" + nickname + "」"};
    for (const auto& [number, work] : listed) {
      lines.push_back("  " + std::to_string(number) + "、" + FakeTitleAsShown(work->desc));
    }
    lines.push_back("当前作者数据已采集完毕，正在进行作品下载");
    lines.push_back(summary);
    return lines;
  }

  // The works listed newest first (as the service lists them), numbered from first.
  static std::vector<std::pair<int, const FakeWork*>> NewestFirst(const std::vector<FakeWork>& works,
                                                                 int first = 1) {
    std::vector<std::pair<int, const FakeWork*>> listed;
    for (size_t i = 0; i < works.size(); ++i) {
      listed.emplace_back(first + static_cast<int>(i), &works[i]);
    }
    return listed;
  }

  std::vector<FakeRequest> RequestsSince(size_t before) const {
    const std::vector<FakeRequest> all = service.Requests();
    return std::vector<FakeRequest>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
  }

  FakeDouyinService& service = SharedTrustedService();
  ScratchFolder scratch;
  const fs::path program = scratch.Path() / "program";
  const fs::path videos = scratch.Path() / "videos";
  const fs::path pem = scratch.Path() / "service.pem";
  const fs::path database = program / "数据库文件.ini";
};

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

// The works of the author's list, each collected once, as a pasted link of the newest and a
// later paste of several links collect them.
TEST_F(CommandLineRunTest, CollectOfOneLinkThenOfSeveralWritesTheirLinesAndRecords) {
  const FakeAuthor a = MakeFakeAuthor(301, "命令行的作者甲", 9, 1500);
  const FakeAuthor b = MakeFakeAuthor(302, "命令行的作者乙", 4, 1500);
  const FakeAuthor c = MakeFakeAuthor(303, "命令行的作者丙", 3, 1500);
  for (const FakeAuthor* x : std::vector<const FakeAuthor*>{&a, &b, &c}) service.AddAuthor(*x);

  const auto one = Run({"--collect", service.ShortLink(a.works[0].awemeId)});
  EXPECT_EQ(one->Status(), 0) << one->Err();
  EXPECT_EQ(one->Err(), Joined(CollectionLines(a.nickname, NewestFirst(a.works),
                                               "当前作者已采集完毕，累计采集作品9，其中成功下载9个，下载失败0个。")));
  EXPECT_EQ(one->Out(), "");
  ExpectWholeArchive(database, a);

  // Several links in the words users paste them with, as separate arguments and lines of one.
  const std::string share = "7.43 复制打开抖音，看看【" + b.nickname + "的作品】 " +
                            service.ShortLink(b.works[0].awemeId) + " 复制此链接，打开Dou音搜索，直接观看视频！";
  const auto several =
      Run({"--collect", share, service.DesktopLink(c.works[0].awemeId) + "\n" + service.ShortLink(a.works[0].awemeId)});
  EXPECT_EQ(several->Status(), 0) << several->Err();
  std::vector<std::string> expected = CollectionLines(
      b.nickname, NewestFirst(b.works), "当前作者已采集完毕，累计采集作品4，其中成功下载4个，下载失败0个。");
  const std::vector<std::string> ofC = CollectionLines(
      c.nickname, NewestFirst(c.works), "当前作者已采集完毕，累计采集作品3，其中成功下载3个，下载失败0个。");
  expected.insert(expected.end(), ofC.begin(), ofC.end());
  // The author collected by the first run has nothing new.
  expected.push_back("开始采集「" + a.nickname + "」");
  expected.push_back("当前作者数据已采集完毕，正在进行作品下载");
  expected.push_back("当前作者已采集完毕，累计采集作品0，其中成功下载0个，下载失败0个。");
  expected.push_back("批量采集已完毕：共3个链接，采集了3个作者，累计采集作品7，其中成功下载7个，下载失败0个。");
  expected.push_back("「" + b.nickname + "」采集作品4个，下载失败0个。");
  expected.push_back("「" + c.nickname + "」采集作品3个，下载失败0个。");
  expected.push_back("「" + a.nickname + "」采集作品0个，下载失败0个。");
  EXPECT_EQ(several->Err(), Joined(expected));
  ExpectWholeArchive(database, a);
  ExpectWholeArchive(database, b);
  ExpectWholeArchive(database, c);
}

// A video no address gives leaves the run at 1 and names the work; the next run fetches it
// and ends at 0.
TEST_F(CommandLineRunTest, AVideoLeftOwedEndsTheRunWithOneAndTheNextRunFetchesIt) {
  const FakeAuthor a = MakeFakeAuthor(304, "欠一个视频的作者", 5, 1500);
  service.AddAuthor(a);
  service.Fail({FakeRoute::Video, FakeFault::ErrorStatus, a.works[1].awemeId, -1, 404});
  const auto first = Run({"--collect", service.ShortLink(a.works[0].awemeId)});
  EXPECT_EQ(first->Status(), 1) << first->Err();
  const std::vector<std::string> lines = first->ErrLines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.back(), "当前作者已采集完毕，累计采集作品5，其中成功下载4个，下载失败1个。"
                          "有1个作品没有下载完整，鼠标停在该行的“假”上可以看到原因。")
      << first->Err();
  EXPECT_NE(first->Err().find("  编号2没有下载完整："), std::string::npos) << first->Err();

  service.ClearFaults();
  const auto second = Run({"--collect", service.ShortLink(a.works[0].awemeId)});
  EXPECT_EQ(second->Status(), 0) << second->Err();
  EXPECT_NE(second->Err().find("  2、" + FakeTitleAsShown(a.works[1].desc) + "\n"), std::string::npos)
      << second->Err();
  ExpectWholeArchive(database, a);
}

// "--update-all" over three authors: one with new works, one owed a video, one whose works
// are all gone. The lists come from the authors' pages, read by a headless browser; a
// second run finds nothing and fetches nothing.
TEST_F(CommandLineRunTest, UpdateAllOverThreeAuthorsThenASecondRunThatFetchesNothing) {
  ASSERT_TRUE(std::getenv("DISPLAY") == nullptr) << "run this with run_headless.sh";
  const FakeAuthor a = MakeFakeAuthor(311, "更新的作者甲", 8, 1500);
  const FakeAuthor b = MakeFakeAuthor(312, "更新的作者乙", 6, 1500);
  const FakeAuthor c = MakeFakeAuthor(313, "删光的作者", 4, 1500);
  for (const FakeAuthor* x : std::vector<const FakeAuthor*>{&a, &b, &c}) service.AddAuthor(*x);
  // A database the run is told, away from the program.
  const fs::path mine = scratch.Path() / "data" / "我的数据库.ini";
  WriteSaveFolder(mine);
  const auto collected = Run({"--database", mine.string(), "--collect", service.ShortLink(a.works[0].awemeId),
                              service.ShortLink(b.works[0].awemeId), service.ShortLink(c.works[0].awemeId)});
  ASSERT_EQ(collected->Status(), 0) << collected->Err();
  EXPECT_FALSE(fs::exists(database.string() + ".lock")) << "the database beside the program is not used";

  // Since then: a published three works, b's video 3 is gone from the disk, c deleted all.
  const std::vector<FakeWork> newOfA = MakeNewerWorks(a, 321, 3, 1500);
  service.PublishWorks(a.secUid, newOfA);
  ASSERT_TRUE(fs::remove(Video(b, 3, b.works[2])));
  service.AddAuthor({c.secUid, c.nickname, {}, false});
  const Records recordsOfC = RecordsOf(mine, c.nickname);
  ASSERT_EQ(recordsOfC.size(), 4u);
  const size_t before = service.Requests().size();

  const auto update = Run({"--update-all", "--database", mine.string()});
  EXPECT_EQ(update->Status(), 0) << update->Err();
  std::vector<std::string> expected = CollectionLines(
      a.nickname, NewestFirst(newOfA, 9), "当前作者已采集完毕，累计采集作品3，其中成功下载3个，下载失败0个。");
  const std::vector<std::string> ofB = CollectionLines(
      b.nickname, {{3, &b.works[2]}}, "当前作者已采集完毕，累计采集作品1，其中成功下载1个，下载失败0个。");
  expected.insert(expected.end(), ofB.begin(), ofB.end());
  expected.push_back("更新全部作者已完毕：共3个作者，更新了2个，累计采集作品4，其中成功下载4个，下载失败0个。");
  expected.push_back("「更新的作者甲」采集作品3个，下载失败0个。");
  expected.push_back("「更新的作者乙」采集作品1个，下载失败0个。");
  expected.push_back("「删光的作者」的作品都已删除或设为私密，找不到作者，存档没有改动。");
  EXPECT_EQ(update->Err(), Joined(expected));
  for (int i = 0; i < 3; ++i) ExpectWork(mine, a, 9 + i, newOfA[i]);
  ExpectWork(mine, b, 3, b.works[2]);
  EXPECT_EQ(RecordsOf(mine, a.nickname).size(), 11u);
  EXPECT_EQ(RecordsOf(mine, b.nickname).size(), 6u);
  EXPECT_EQ(RecordsOf(mine, c.nickname), recordsOfC);
  // The lists came from the authors' pages in a headless browser that did not say so.
  int authorPages = 0;
  int pageAnswers = 0;
  for (const FakeRequest& r : RequestsSince(before)) {
    if (r.route == FakeRoute::WebPage && r.target.rfind("/user/", 0) == 0) ++authorPages;
    if (r.route == FakeRoute::PostListing) {
      ++pageAnswers;
      EXPECT_EQ(r.userAgent.find("Headless"), std::string::npos) << r.userAgent;
      EXPECT_NE(r.userAgent.find("Chrome/"), std::string::npos) << r.userAgent;
    }
  }
  EXPECT_EQ(authorPages, 2);
  EXPECT_GE(pageAnswers, 2);

  const size_t secondBefore = service.Requests().size();
  const auto again = Run({"--update-all", "--database", mine.string()});
  EXPECT_EQ(again->Status(), 0) << again->Err();
  const std::vector<std::string> lines = again->ErrLines();
  ASSERT_GE(lines.size(), 3u) << again->Err();
  EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
            (std::vector<std::string>{
                "更新全部作者已完毕：共3个作者，更新了2个，累计采集作品0，其中成功下载0个，下载失败0个。",
                "其余2个作者没有新作品。", "「删光的作者」的作品都已删除或设为私密，找不到作者，存档没有改动。"}));
  for (const FakeRequest& r : RequestsSince(secondBefore)) EXPECT_NE(r.route, FakeRoute::Video) << r.target;
  EXPECT_EQ(RecordsOf(mine, a.nickname).size(), 11u);
  EXPECT_EQ(RecordsOf(mine, b.nickname).size(), 6u);
}

// A 合集 pasted on the command line: the headless browser reads it from its page into a
// folder of its own, in episode order; "--update-all" later brings its new episodes under
// the next numbers.
TEST_F(CommandLineRunTest, MixCollectedThenItsNewEpisodesBroughtByUpdateAll) {
  ASSERT_TRUE(std::getenv("DISPLAY") == nullptr) << "run this with run_headless.sh";
  const FakeAuthor author = MakeFakeAuthor(351, "命令行合集的作者", 8, 1500);
  const std::string mixId = "7301234567000000351";
  const std::string section = "合集-命令行的合集";
  service.AddAuthor(author);
  service.AddMix({mixId, "命令行的合集", author.secUid, FakeIdsOf(FakeOldestFirst(author, 0, 6))});
  ApplyFakeServiceMode(service, FakeServiceMode::PageOnly);
  const auto inEpisodeOrder = [&](size_t from, size_t to) {
    std::vector<std::pair<int, const FakeWork*>> listed;
    for (const FakeWork* work : FakeOldestFirst(author, from, to)) {
      listed.emplace_back(static_cast<int>(++from), work);
    }
    return listed;
  };
  const auto expectEpisodes = [&](size_t from, size_t to) {
    const Records records = RecordsOf(database, section);
    for (const auto& [number, work] : inEpisodeOrder(from, to)) {
      SCOPED_TRACE(number);
      EXPECT_EQ(records.at(std::to_string(number)).rfind(work->awemeId + " ", 0), 0u);
      const fs::path video =
          videos / section / (std::to_string(number) + "、" + FakeTitleAsSaved(work->desc) + ".mp4");
      EXPECT_TRUE(ReadFileBytes(video) == FakeVideoBytes(work->awemeId, work->videoSize));
    }
  };

  const auto first = Run({"--collect", service.MixPage(mixId)});
  EXPECT_EQ(first->Status(), 0) << first->Err();
  // The service lists no 合集 for a client of its own: the page takes over from the start.
  const auto throughThePage = [&](std::vector<std::string> lines) {
    lines.insert(lines.begin() + 1, LocalToUtf8(ListThroughPageNotice(0)));
    return lines;
  };
  EXPECT_EQ(first->Err(), Joined(throughThePage(CollectionLines(
                              section, inEpisodeOrder(0, 6), "当前作者已采集完毕，累计采集作品6，其中成功下载6个，下载失败0个。"))));
  expectEpisodes(0, 6);
  EXPECT_EQ(RecordsOf(database, section)["来源"], service.MixPage(mixId));

  service.AddEpisodes(mixId, FakeIdsOf(FakeOldestFirst(author, 6, 8)));
  const auto update = Run({"--update-all"});
  EXPECT_EQ(update->Status(), 0) << update->Err();
  std::vector<std::string> expected = throughThePage(CollectionLines(
      section, inEpisodeOrder(6, 8), "当前作者已采集完毕，累计采集作品2，其中成功下载2个，下载失败0个。"));
  expected.push_back("更新全部作者已完毕：共0个作者和1个列表，更新了1个，累计采集作品2，其中成功下载2个，下载失败0个。");
  expected.push_back("「" + section + "」采集作品2个，下载失败0个。");
  EXPECT_EQ(update->Err(), Joined(expected));
  expectEpisodes(0, 8);
  EXPECT_EQ(RecordsOf(database, section).size(), 1u + 8u);
}

// A page that needs the user, where no window can show it: the author's list ends cut short,
// the summary says to solve it in the window, and the run ends with 1.
TEST_F(CommandLineRunTest, APageThatNeedsTheUserEndsTheListAndSaysToSolveItInTheWindow) {
  ASSERT_TRUE(std::getenv("DISPLAY") == nullptr) << "run this with run_headless.sh";
  const FakeAuthor a = MakeFakeAuthor(331, "遇到验证码的作者", 6, 1500);
  service.AddAuthor(a);
  ApplyFakeServiceMode(service, FakeServiceMode::ListingRefused);
  FakeWebRules rules;
  rules.captcha = true;
  service.SetWebRules(rules);
  const auto run = Run({"--collect", service.ShortLink(a.works[0].awemeId)});
  EXPECT_EQ(run->Status(), 1) << run->Err();
  const std::string stalled = LocalToUtf8(PageStalledNotice(0, PageStall::NeedsUserHere, false));
  EXPECT_NE(run->Err().find("当前作者已采集完毕，累计采集作品0，其中成功下载0个，下载失败0个。" + stalled),
            std::string::npos)
      << run->Err();
  EXPECT_FALSE(service.CaptchaSolved());
  EXPECT_TRUE(RecordsOf(database, a.nickname).empty());
}

// Two runs started together on one database: one holds it, the other says so in one line,
// ends with 75 and writes nothing; the records of the one that ran are all there.
TEST_F(CommandLineRunTest, TwoRunsAtOnceOnOneDatabaseOneEndsWith75AndTheOthersRecordsAreAllThere) {
  const FakeAuthor a = MakeFakeAuthor(341, "同时运行的作者", 10, 200 * 1024);
  service.AddAuthor(a);
  // Long enough for the second start to find the first at work.
  service.SetListingDelay(300ms);
  service.SetVideoRate(1024 * 1024);
  const std::string link = service.ShortLink(a.works[0].awemeId);
  const size_t before = service.Requests().size();
  ChildRun first(FakeCli({"--collect", link}));
  ChildRun second(FakeCli({"--collect", link}));
  ASSERT_TRUE(first.Wait(300s));
  ASSERT_TRUE(second.Wait(300s));
  ChildRun& held = first.Status() == 75 ? first : second;
  ChildRun& ran = first.Status() == 75 ? second : first;
  EXPECT_EQ(held.Status(), 75) << first.Err() << second.Err();
  EXPECT_EQ(ran.Status(), 0) << ran.Err();
  EXPECT_EQ(held.Err(), "trawlix: 另一个 Trawlix（窗口或命令行）正在使用数据库 " + database.string() +
                            "，本次运行没有写入任何内容。\n");
  ExpectWholeArchive(database, a);
  // The service heard from one run only: the other asked nothing.
  int lookups = 0;
  for (const FakeRequest& r : RequestsSince(before)) lookups += r.route == FakeRoute::ShortLink;
  EXPECT_EQ(lookups, 1);
}

// Whether the process holds a flock on the file (from /proc/locks: "… FLOCK … <pid> MM:mm:inode …").
bool HoldsFlock(pid_t pid, const fs::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return false;
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    std::istringstream fields(line);
    std::string number, kind, mode, access, holder, where;
    fields >> number >> kind >> mode >> access >> holder >> where;
    if (kind == "FLOCK" && holder == std::to_string(pid) &&
        where.size() > where.rfind(':') &&
        where.substr(where.rfind(':') + 1) == std::to_string(st.st_ino)) {
      return true;
    }
  }
  return false;
}

// The real window holds its database from its start: a run meanwhile ends with 75 and writes
// nothing, a second window ends at once (it brought the first to the front), and once the
// window is killed a run takes the database at once.
TEST_F(CommandLineRunTest, AWindowHoldsItsDatabaseAgainstARunAndASecondWindow) {
  const FakeAuthor a = MakeFakeAuthor(351, "窗口开着时的作者", 3, 1500);
  service.AddAuthor(a);
  const std::map<std::string, std::string> offscreen = {{"QT_QPA_PLATFORM", "offscreen"}};
  ChildRun window({TRAWLIX_PROGRAM, "--database", database.string()}, offscreen);
  const fs::path lock = database.string() + ".lock";
  const auto until = std::chrono::steady_clock::now() + 60s;
  while (!HoldsFlock(window.Pid(), lock) && !window.Ended() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_TRUE(HoldsFlock(window.Pid(), lock)) << window.Err();
  const std::string databaseBefore = ReadFileBytes(database);
  const std::vector<std::string> filesBefore = scratch.Files();

  const auto run = Run({"--collect", service.ShortLink(a.works[0].awemeId)});
  EXPECT_EQ(run->Status(), 75);
  EXPECT_EQ(run->ErrLines().size(), 1u) << run->Err();
  EXPECT_EQ(ReadFileBytes(database), databaseBefore);
  EXPECT_EQ(scratch.Files(), filesBefore);

  ChildRun secondWindow({TRAWLIX_PROGRAM, "--database", database.string()}, offscreen);
  ASSERT_TRUE(secondWindow.Wait(20s)) << "a second window of the database stayed";
  EXPECT_EQ(secondWindow.Status(), 0) << secondWindow.Err();
  EXPECT_FALSE(window.Ended()) << "the first window stays";

  window.Kill();
  ASSERT_TRUE(window.Wait(10s));
  const auto after = Run({"--collect", service.ShortLink(a.works[0].awemeId)});
  EXPECT_EQ(after->Status(), 0) << after->Err();
  ExpectWholeArchive(database, a);
}

// A run killed mid-collection leaves the database free: the next run takes it at once and
// completes what the first left owed.
TEST_F(CommandLineRunTest, ARunKilledMidCollectionLeavesTheLockToTheNextRun) {
  const FakeAuthor a = MakeFakeAuthor(361, "被打断的作者", 8, 400 * 1024);
  service.AddAuthor(a);
  service.SetVideoRate(512 * 1024);
  const std::string link = service.ShortLink(a.works[0].awemeId);
  ChildRun killed(FakeCli({"--collect", link}));
  ASSERT_TRUE(killed.WaitForError("  3、", 120s)) << killed.Err();
  killed.Kill();
  ASSERT_TRUE(killed.Wait(10s));
  EXPECT_EQ(killed.Status(), -1) << "ended by the kill";
  EXPECT_FALSE(RecordsOf(database, a.nickname).empty());

  service.SetVideoRate(0);
  const auto next = Run({"--collect", link});
  EXPECT_EQ(next->Status(), 0) << next->Err();
  ExpectWholeArchive(database, a);
}

// What cannot run says so in one line and ends with 2 before anything is written. The
// product itself, with no display and no QT_QPA_PLATFORM.
TEST_F(CommandLineRunTest, BadInputGetsOneLineAndStatusTwoWithNothingWritten) {
  const fs::path folder = scratch.Path() / "a folder";
  fs::create_directories(folder);
  const fs::path pipe = scratch.Path() / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const fs::path unreadable = scratch.Path() / "unreadable.ini";
  WriteFileBytes(unreadable, "[全局存放]\r\n");
  ::chmod(unreadable.c_str(), 0);
  const fs::path noSaveFolder = scratch.Path() / "empty.ini";
  WriteFileBytes(noSaveFolder, "");
  struct Case {
    std::vector<std::string> arguments;
    std::string line;  // its start
  };
  std::vector<Case> cases = {
      {{"--bogus"}, "trawlix: 不认识的选项 --bogus"},
      {{"--update-all", "now"}, "trawlix: 多余的参数 now"},
      {{"--collect"}, "trawlix: 选项 --collect 后面缺少要采集的文本"},
      {{"--update-all", "--database"}, "trawlix: 选项 --database 后面缺少数据库文件的路径"},
      {{"--update-all", "--collect", "x"}, "trawlix: --update-all 和 --collect 一次只能用一个"},
      {{"--update-all", "--database", folder.string()}, "trawlix: 数据库 " + folder.string() + " 是一个文件夹"},
      // The window too, before anything of it shows.
      {{"--database", folder.string()}, "trawlix: 数据库 " + folder.string() + " 是一个文件夹"},
      {{"--update-all", "--database", pipe.string()}, "trawlix: 数据库 " + pipe.string() + " 不是普通文件"},
      {{"--update-all", "--database", (scratch.Path() / "none" / "db.ini").string()},
       "trawlix: 数据库 " + (scratch.Path() / "none" / "db.ini").string() + " 所在的文件夹不存在"},
      {{"--update-all", "--database", noSaveFolder.string()}, "trawlix: 数据库 " + noSaveFolder.string() + " 还没有视频保存位置"},
      {{"--collect", "没有链接的文字", "--database", database.string()}, "trawlix: 请输入正确的作品链接"},
  };
  if (::geteuid() != 0) {  // root reads whatever the permissions say
    cases.push_back({{"--update-all", "--database", unreadable.string()}, "trawlix: 无法读取数据库 "});
  }
  const std::string databaseBefore = ReadFileBytes(database);
  const std::vector<std::string> filesBefore = scratch.Files();
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {TRAWLIX_PROGRAM};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    SCOPED_TRACE(c.line);
    ChildRun run(arguments);
    ASSERT_TRUE(run.Wait(30s));
    EXPECT_EQ(run.Status(), 2);
    EXPECT_EQ(run.ErrLines().size(), 1u) << run.Err();
    EXPECT_EQ(run.Err().rfind(c.line, 0), 0u) << run.Err();
    EXPECT_EQ(run.Out(), "");
  }
  EXPECT_EQ(ReadFileBytes(database), databaseBefore);
  EXPECT_EQ(scratch.Files(), filesBefore) << "nothing written, no lock file made";

  // And what any command-line tool answers.
  ChildRun help({TRAWLIX_PROGRAM, "--help"});
  ASSERT_TRUE(help.Wait(30s));
  EXPECT_EQ(help.Status(), 0);
  EXPECT_NE(help.Out().find("trawlix --update-all"), std::string::npos) << help.Out();
  EXPECT_NE(help.Out().find("75  另一个 Trawlix"), std::string::npos) << help.Out();
  ChildRun version({TRAWLIX_PROGRAM, "--version"});
  ASSERT_TRUE(version.Wait(30s));
  EXPECT_EQ(version.Status(), 0);
  EXPECT_EQ(version.Out(), "Trawlix 1.0\n");
}

}  // namespace
