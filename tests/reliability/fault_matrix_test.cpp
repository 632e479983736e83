// The fault matrix: one row per fault of the service, the names it sends or the disk, each
// run as a whole collection on the in-memory desktop against the fake service. Every row
// holds the same promises: the tool keeps running and the button comes back with the
// summary, or with a notice that says why no author could be looked up; every row of the list has its record, whole and on one line; no file is cut or
// wrong (a file is empty, the mark of a failed download, or a whole video, picture or live
// photo's moving part); a row marked "真" has its whole video and every other part of its
// work; nothing is written outside the save folder and the database; the save folder in
// the database stays as it was. Each row adds what it expects itself. Two of the author's
// six works are image posts, one with a live photo.
//
// Rows covered elsewhere and not repeated here: nicknames "." and ".." and names holding
// "/" or the other characters a Windows name cannot hold, broken/cut/huge (40 MB) listings
// and pages without members in a bounded retry, and 1500 works
// (tests/collection/hostile_service_test.cpp); a video cut once, stalled or refused during a
// collection (tests/collection/collection_test.cpp); a disk that fills up, under the save
// folder or under the database (tests/reliability/full_disk_test.cpp).

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <thread>

#include "app/collection/driver.h"
#include "app/collection/startup.h"
#include "app/messages/workflow_texts.h"
#include "app/platform/worker_threads.h"
#include "tests/support/fake_answers.h"
#include "tests/collection/workflow_fixture.h"

namespace {

namespace fs = std::filesystem;

// How a collection ends.
enum class Ending {
  Summary,  // the verify pass's summary
  Message,  // the link names no work: the message box, and the collection ends there
  Notice,   // the service refused or did not answer the lookup: a notice says so, and the
            // collection ends there
};

// What one row does to the collection.
// A row names only what differs from the polite default; the rest keeps its default.
struct FaultRow {
  FaultRow(std::string name, std::vector<FakeFaultRule> faults = {},
           std::function<void(FakeAuthor&, const FakeDouyinService&)> shape = {}, int rows = 6,
           int failed = 0, bool shortLink = true, std::optional<FakeFault> eachVideoOnce = {},
           Ending ending = Ending::Summary, std::string said = "")
      : name(std::move(name)), faults(std::move(faults)), shape(std::move(shape)), rows(rows),
        failed(failed), shortLink(shortLink), eachVideoOnce(eachVideoOnce), ending(ending),
        said(std::move(said)) {}

  std::string name;
  std::vector<FakeFaultRule> faults;
  // Changes the author before the collection (the service names its addresses).
  std::function<void(FakeAuthor&, const FakeDouyinService&)> shape;
  int rows;                                // rows the collection ends with
  int failed;                              // failures in the summary; -1: not fixed
  bool shortLink;                          // paste a short link (else the desktop link)
  std::optional<FakeFault> eachVideoOnce;  // the first transfer of every video fails this way
  Ending ending;
  // How the lookup's notice starts, or, after a summary, why the listing stopped (empty: it
  // did not).
  std::string said;
};

std::ostream& operator<<(std::ostream& out, const FaultRow& row) { return out << row.name; }

FakeFaultRule Rule(FakeRoute route, FakeFault fault, int times = -1, std::string key = "",
                   int status = 503) {
  FakeFaultRule rule;
  rule.route = route;
  rule.fault = fault;
  rule.times = times;
  rule.key = std::move(key);
  rule.status = status;
  return rule;
}

using Shape = std::function<void(FakeAuthor&, const FakeDouyinService&)>;

// The author of every row: six works, the second and the fifth image posts, the second with
// a live photo.
FakeAuthor MatrixAuthor() { return MakeFakeAuthorWithImagePosts(41, "矩阵作者", 6, 3000, 2500); }

// The first video's first transfer cut at half, and the request for the rest answered with
// fault.
std::vector<FakeFaultRule> RangeAfterCut(FakeFault fault) {
  const std::string id = MatrixAuthor().works[0].awemeId;
  return {Rule(FakeRoute::Video, FakeFault::CutMidBody, 1, id), Rule(FakeRoute::Video, fault, 1, id)};
}

Shape Nickname(std::string nickname) {
  return [nickname](FakeAuthor& a, const FakeDouyinService&) { a.nickname = nickname; };
}
// The title of the second work, an image post: the names of its pictures too.
Shape Title(std::string title) {
  return [title](FakeAuthor& a, const FakeDouyinService&) { a.works[1].desc = title; };
}
Shape PlayUrlTail(std::string tail) {
  return [tail](FakeAuthor& a, const FakeDouyinService&) { a.works[2].playUrlTail = tail; };
}
// The `images` of the second work as this JSON, made from the addresses of its pictures.
Shape Images(std::function<std::string(const std::vector<std::string>& urls)> images) {
  return [images](FakeAuthor& a, const FakeDouyinService& service) {
    a.works[1].imagesJson = images(service.PictureUrls(a.works[1].awemeId, 0));
  };
}
Shape Images(std::string images) {
  return Images([images](const std::vector<std::string>&) { return images; });
}
// One picture whose url_list holds these addresses, as the service writes them.
std::string OnePicture(const std::vector<std::string>& urls) {
  std::string list;
  for (const std::string& url : urls) list += (list.empty() ? "" : ",") + JsonQuote(url);
  return "[{\"url_list\":[" + list + "],\"width\":1080,\"height\":1440}]";
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The CR and LF a record cannot hold become spaces; a read trims the ends.
std::string AsStored(std::string value) {
  std::replace(value.begin(), value.end(), '\r', ' ');
  std::replace(value.begin(), value.end(), '\n', ' ');
  const size_t first = value.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return value.substr(first, value.find_last_not_of(" \t") - first + 1);
}

class FaultMatrix : public WorkflowFixture {
 protected:
  FaultMatrix() : author(MatrixAuthor()) {}

  // Runs one collection of author and checks the promises every row holds. A file at
  // foreign (relative to the scratch folder) is the test's own, not the tool's.
  void CollectAndCheck(int rows, int failed, bool shortLink = true, const std::string& foreign = "",
                       Ending ending = Ending::Summary, const std::string& said = "") {
    service.AddAuthor(author);
    const Text saveFolderBefore = state->Database().ReadSaveFolder();
    const std::string& first = author.works[0].awemeId;
    const std::string link = shortLink ? service.ShortLink(first) : service.DesktopLink(first);
    if (ending == Ending::Message) {
      ASSERT_NO_FATAL_FAILURE(CollectNamingNoWork(link));
    } else {
      CollectUntilTheEnd(link);
    }
    if (HasFatalFailure()) return;

    EXPECT_TRUE(desktop->CollectEnabled());
    EXPECT_EQ(desktop->CollectCaption(), Text(kCollectCaption));
    EXPECT_EQ(desktop->RowCount(), rows);
    if (ending == Ending::Notice) {
      // Ended at the lookup: nothing listed, no summary.
      ASSERT_EQ(NoticeTexts().size(), 1u);
      EXPECT_EQ(NoticeTexts().back().rfind(said, 0), 0u) << NoticeTexts().back();
      EXPECT_EQ(desktop->ColumnCount(), 0);
      EXPECT_TRUE(desktop->Messages().empty());
    }
    if (ending == Ending::Summary && failed >= 0) {
      if (said.empty()) {
        EXPECT_EQ(NoticeTexts().back(), SummaryText(rows, failed));
      } else {
        EXPECT_EQ(NoticeTexts().back().rfind(SummaryText(rows, failed) + said, 0), 0u) << NoticeTexts().back();
      }
    }
    EXPECT_EQ(state->Database().ReadSaveFolder(), saveFolderBefore);

    // Every row has its record, under the nickname as the tool holds it.
    const Text database = CollectionDatabase::PathIn(state->programDirectory);
    for (int r = 0; r < desktop->RowCount(); ++r) {
      EXPECT_EQ(ReadProfileValue(database, LastCollection()->lookedUpWork.authorNickname, std::to_string(r + 1)),
                AsStored(desktop->CellText(r, 2) + " " + desktop->CellText(r, 4)))
          << "record of row " << r;
    }

    // Files: only the database and what lies inside the save folder; no temporary file. A
    // file a write replaced is freed by a worker of its own: it is waited for first.
    ASSERT_TRUE(WaitForDetachedWorkers(std::chrono::seconds(30)));
    std::vector<std::string> videos;
    for (const std::string& file : scratch.Files()) {
      if (file == "program/数据库文件.ini" || file == foreign) continue;
      ASSERT_EQ(file.rfind("videos/", 0), 0u) << "outside the save folder: " << file;
      ASSERT_EQ(file.find("/.trawlix-download-"), std::string::npos) << file;
      ASSERT_EQ(file.find(".part"), std::string::npos) << file;
      if (IsWorksTable(file)) continue;  // written whole through a rename, as the database
      videos.push_back(file);
    }
    // Every file is empty (the mark of a failed video download) or one whole part of a work;
    // what a failed download kept for the next one (a partial) is the start of a video.
    int partials = 0;
    for (const std::string& file : videos) {
      const std::string bytes = ReadFileBytes(scratch.Path() / file);
      if (file.find("/.trawlix-partial-") != std::string::npos) {
        ++partials;
        EXPECT_TRUE(IsStartOfVideo(bytes)) << "a wrong partial: " << file;
        continue;
      }
      EXPECT_TRUE(bytes.empty() || IsWholePart(bytes)) << "a cut or wrong file: " << file;
    }
    if (failed == 0) {
      EXPECT_EQ(partials, 0) << "partials of videos that came whole";
    }
    // A row marked downloaded has its own video in full, and every other part of its work.
    for (int r = 0; r < desktop->RowCount(); ++r) {
      if (desktop->CellText(r, 3) != DownloadedMark()) continue;
      const Text path = desktop->RowFile(r);
      ASSERT_FALSE(path.empty());
      const std::string id = LocalToUtf8(desktop->CellText(r, 2));
      const auto work = std::find_if(author.works.begin(), author.works.end(),
                                     [&](const FakeWork& w) { return w.awemeId == id; });
      ASSERT_NE(work, author.works.end());
      EXPECT_EQ(ReadFileBytes(fs::path(LocalToUtf8(path))), FakeVideoBytes(id, work->videoSize))
          << "row " << r;
      const RowDownload download = LastCollection()->DownloadOf(r);
      EXPECT_FALSE(download.plan.cutShort) << "row " << r;
      for (const WorkPart& part : download.plan.parts) {
        const Text saved = SavedPartFile(part);
        ASSERT_FALSE(saved.empty()) << "row " << r << ": " << LocalToUtf8(part.path);
        EXPECT_TRUE(IsWholePart(ReadFileBytes(fs::path(LocalToUtf8(saved))))) << LocalToUtf8(saved);
      }
    }
  }

  // bytes are the whole of a video, a picture or a live photo's moving part of the author.
  bool IsWholePart(const std::string& bytes) const {
    for (const FakeWork& w : author.works) {
      if (bytes.size() == w.videoSize && bytes == FakeVideoBytes(w.awemeId, w.videoSize)) return true;
      for (size_t k = 0; k < w.pictures.size(); ++k) {
        if (bytes == FakePictureBytesOf(w, k)) return true;
        if (w.pictures[k].movingSize > 0 && bytes == FakeMovingPictureBytesOf(w, k)) return true;
      }
    }
    return false;
  }

  // bytes are the first bytes of a video or moving part of the author, and not all of them.
  bool IsStartOfVideo(const std::string& bytes) const {
    if (bytes.empty()) return false;
    for (const FakeWork& w : author.works) {
      if (bytes.size() < w.videoSize && bytes == FakeVideoBytes(w.awemeId, bytes.size())) return true;
      for (size_t k = 0; k < w.pictures.size(); ++k) {
        const std::string moving = FakeMovingPictureBytesOf(w, k);
        if (bytes.size() < moving.size() && moving.compare(0, bytes.size(), bytes) == 0) return true;
      }
    }
    return false;
  }

  // Clicks with a link that turns out to name no work: the message box, then the button
  // comes back without a lookup, a listing or a summary.
  void CollectNamingNoWork(const std::string& link) {
    desktop->SetLinkText(Utf8ToLocal(link));
    OnCollectClicked(workflow);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((desktop->Messages().empty() || !desktop->CollectEnabled()) &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(desktop->Messages().size(), 1u) << "no message box";
    EXPECT_EQ(LocalToUtf8(desktop->Messages()[0].text), "请输入正确的作品链接");
    EXPECT_EQ(service.CountRequests(FakeRoute::Detail), 0);
    EXPECT_EQ(service.CountRequests(FakeRoute::Listing), 0);
    EXPECT_TRUE(NoticeTexts().empty());
  }

  // Runs action once the first row is listed, while the collection goes on.
  std::thread WhenFirstRowListed(std::function<void()> action) {
    return std::thread([this, action] {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (desktop->RowCount() == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      action();
    });
  }

  FakeAuthor author;
};

class ServiceFaultRow : public FaultMatrix, public ::testing::WithParamInterface<FaultRow> {};

TEST_P(ServiceFaultRow, ToolKeepsRunningAndLosesNothing) {
  const FaultRow& row = GetParam();
  if (row.shape) row.shape(author, service);
  for (const FakeFaultRule& rule : row.faults) service.Fail(rule);
  if (row.eachVideoOnce) {
    for (const FakeWork& w : author.works) service.Fail(Rule(FakeRoute::Video, *row.eachVideoOnce, 1, w.awemeId));
  }
  CollectAndCheck(row.rows, row.failed, row.shortLink, "", row.ending, row.said);
}

const std::string kLookupRefused = "抖音服务拒绝了作品查询（";
const std::string kListingRefused = "抖音服务拒绝了作者的作品列表（";
const std::string k300 = Repeat("长", 300);
const std::string kNoGbk = "한국어 ภาษาไทย";  // Hangul and Thai: GBK has none of them

INSTANTIATE_TEST_SUITE_P(
    Faults, ServiceFaultRow,
    ::testing::Values(
        // The short link failing: no work is named, and a notice says why; nothing is
        // looked up or listed.
        FaultRow{"ShortLinkErrorStatus", {Rule(FakeRoute::ShortLink, FakeFault::ErrorStatus)}, {}, 0, 0,
                 true, std::nullopt, Ending::Notice, kLookupRefused + "返回错误 HTTP 503）"},
        FaultRow{"ShortLinkEmptyBody", {Rule(FakeRoute::ShortLink, FakeFault::EmptyBody)}, {}, 0, 0,
                 true, std::nullopt, Ending::Notice, kLookupRefused + "返回内容为空）"},
        // A short link the service does not know names no work: the message box.
        FaultRow{"ShortLinkNotFound", {Rule(FakeRoute::ShortLink, FakeFault::ErrorStatus, -1, "", 404)}, {},
                 0, 0, true, std::nullopt, Ending::Message},
        // Half a redirect page still names the work when its id arrived whole.
        FaultRow{"ShortLinkCutMidBody", {Rule(FakeRoute::ShortLink, FakeFault::CutMidBody)}},
        FaultRow{"ShortLinkStall", {Rule(FakeRoute::ShortLink, FakeFault::Stall)}},
        // The detail failing each way: no author is known, a notice says why.
        FaultRow{"DetailEmptyBody", {Rule(FakeRoute::Detail, FakeFault::EmptyBody)}, {}, 0, 0, true,
                 std::nullopt, Ending::Notice, kLookupRefused + "返回内容为空）"},
        FaultRow{"DetailCutMidBody", {Rule(FakeRoute::Detail, FakeFault::CutMidBody)}, {}, 0, 0, true,
                 std::nullopt, Ending::Notice, "连接不上抖音服务"},
        FaultRow{"DetailNoMembers", {Rule(FakeRoute::Detail, FakeFault::NoMembers)}, {}, 0, 0, true,
                 std::nullopt, Ending::Notice, kLookupRefused + "只返回了状态，没有内容）"},
        // The listing failing each way: an empty list, and the summary says why.
        FaultRow{"ListingErrorStatus", {Rule(FakeRoute::Listing, FakeFault::ErrorStatus)}, {}, 0, 0, true,
                 std::nullopt, Ending::Summary, kListingRefused + "返回错误 HTTP 503）"},
        FaultRow{"ListingEmptyBody", {Rule(FakeRoute::Listing, FakeFault::EmptyBody)}, {}, 0, 0, true,
                 std::nullopt, Ending::Summary, kListingRefused + "返回内容为空）"},
        FaultRow{"ListingStall", {Rule(FakeRoute::Listing, FakeFault::Stall)}, {}, 0, 0, true,
                 std::nullopt, Ending::Summary, "作品列表连接不上抖音服务，本次没有列出作品"},
        FaultRow{"ListingBrokenJson", {Rule(FakeRoute::Listing, FakeFault::BrokenJson)}, {}, 0, 0, true,
                 std::nullopt, Ending::Summary, kListingRefused + "返回的不是数据）"},
        // Once only: the page is asked again and the collection is whole.
        FaultRow{"ListingStallOnce", {Rule(FakeRoute::Listing, FakeFault::Stall, 1)}},
        FaultRow{"ListingErrorStatusOnce", {Rule(FakeRoute::Listing, FakeFault::ErrorStatus, 1)}},
        // Videos: every first transfer fails; the verify pass fetches each again.
        FaultRow{"VideoErrorStatusOnce", {}, {}, 6, 0, true, FakeFault::ErrorStatus},
        FaultRow{"VideoEmptyBodyOnce", {}, {}, 6, 0, true, FakeFault::EmptyBody},
        FaultRow{"VideoCutMidBodyOnce", {}, {}, 6, 0, true, FakeFault::CutMidBody},
        FaultRow{"VideoStallOnce", {}, {}, 6, 0, true, FakeFault::Stall},
        // Videos that never come: every row "假", every file empty.
        FaultRow{"VideoErrorStatusAlways", {Rule(FakeRoute::Video, FakeFault::ErrorStatus)}, {}, 6, 6},
        FaultRow{"VideoEmptyBodyAlways", {Rule(FakeRoute::Video, FakeFault::EmptyBody)}, {}, 6, 6},
        FaultRow{"VideoCutMidBodyAlways", {Rule(FakeRoute::Video, FakeFault::CutMidBody)}, {}, 6, 6},
        // A first transfer cut, then an answer to the range asked for that does not continue
        // it: the held bytes are dropped and the video comes whole.
        FaultRow{"VideoRangeWrongStart", RangeAfterCut(FakeFault::RangeWrongStart)},
        FaultRow{"VideoRangeOtherLength", RangeAfterCut(FakeFault::RangeOtherLength)},
        FaultRow{"VideoRangeNotSatisfiable", RangeAfterCut(FakeFault::RangeNotSatisfiable)},
        FaultRow{"VideoRangeTooLong", RangeAfterCut(FakeFault::RangeTooLong)},
        // Every range answered so: only whole answers give videos.
        FaultRow{"VideoRangeTooLongAlways",
                 {Rule(FakeRoute::Video, FakeFault::CutMidBody, 1, MatrixAuthor().works[0].awemeId),
                  Rule(FakeRoute::Video, FakeFault::RangeTooLong)}},
        // Nicknames: each becomes a folder inside the save folder and a section of its own.
        FaultRow{"NicknameEmpty", {}, Nickname("")},
        FaultRow{"NicknameCrLfForgingASection", {}, Nickname("作者\r\n[全局存放]\r\n位置=C:\r\n")},
        FaultRow{"NicknameClosingBracket", {}, Nickname("]作者]")},
        FaultRow{"NicknameEquals", {}, Nickname("a=b")},
        FaultRow{"NicknameOfTheSaveFolderSection", {}, Nickname("全局存放")},
        FaultRow{"NicknameInBlanks", {}, Nickname("  作者\t ")},
        FaultRow{"NicknameEmoji", {}, Nickname("\U0001F431猫")},
        FaultRow{"NicknameWithoutGbk", {}, Nickname(kNoGbk)},
        // 900 bytes in UTF-8: the folder's name is cut to 255.
        FaultRow{"Nickname300Characters", {}, Nickname(k300)},
        // Titles: the file name of row 2.
        FaultRow{"TitleEmpty", {}, Title("")},
        FaultRow{"TitleDot", {}, Title(".")},
        FaultRow{"TitleDotDot", {}, Title("..")},
        FaultRow{"TitleCrLf", {}, Title("第一行\r\n第二行")},
        FaultRow{"TitleClosingBracket", {}, Title("]")},
        FaultRow{"TitleEquals", {}, Title("=")},
        FaultRow{"TitleEmoji", {}, Title("\U0001F602\U0001F602")},
        FaultRow{"TitleWithoutGbk", {}, Title(kNoGbk)},
        FaultRow{"Title300Characters", {}, Title(k300)},
        // Play addresses that would split a record line or a request.
        FaultRow{"PlayUrlCrLf", {}, PlayUrlTail("\r\nX-Injected: 1"), 6, -1},
        FaultRow{"PlayUrlSpaces", {}, PlayUrlTail("&a=b c d"), 6, -1},
        FaultRow{"PlayUrlOnlyCrLf", {}, [](FakeAuthor& a, const FakeDouyinService&) { a.works[3].playUrlTail = "\r\n\r\n"; }, 6, -1},
        // Image posts whose `images` is no post: the work is saved as a video.
        FaultRow{"ImagesNull", {}, Images("null")},
        FaultRow{"ImagesEmpty", {}, Images("[]")},
        FaultRow{"ImagesAnObject", {}, Images("{\"url_list\":[\"https://127.0.0.1:1/p.jpeg\"]}")},
        FaultRow{"ImagesAText", {}, Images("\"[{}]\"")},
        // Pictures no address can be asked for, or more than are read: the post is "假".
        FaultRow{"ImageEntriesWithoutUrlList", {},
                 Images("[{\"width\":1},{\"url_list\":null},{\"url_list\":\"https://127.0.0.1:1/p.jpeg\"},7]"),
                 6, 1},
        FaultRow{"ImagesHundreds", {}, Images([](const std::vector<std::string>& urls) {
                   const std::string one = OnePicture(urls);
                   return "[" + Repeat(one.substr(1, one.size() - 2) + ",", 299) + one.substr(1);
                 }), 6, 1},
        // Picture addresses that would split a request: never asked; the next one is.
        FaultRow{"PictureUrlCrLf", {}, Images([](const std::vector<std::string>& urls) {
                   return OnePicture({urls[0] + "\r\nX-Injected: 1", urls[1]});
                 })},
        FaultRow{"PictureUrlSpaces", {}, Images([](const std::vector<std::string>& urls) {
                   return OnePicture({urls[0] + " " + urls[1], urls[1]});
                 })},
        FaultRow{"PictureUrlOnlyCrLf", {}, Images([](const std::vector<std::string>& urls) {
                   return OnePicture({urls[0] + "\r\n"});
                 }), 6, 1},
        // Pictures failing: a few transfers give way to the next address; pictures that never
        // come, or answers that are no picture, leave both posts "假" and no file of theirs.
        FaultRow{"PictureCutMidBodyThrice", {Rule(FakeRoute::Picture, FakeFault::CutMidBody, 3)}},
        FaultRow{"PictureStallOnce", {Rule(FakeRoute::Picture, FakeFault::Stall, 1)}},
        FaultRow{"PictureErrorStatusAlways", {Rule(FakeRoute::Picture, FakeFault::ErrorStatus)}, {}, 6, 2},
        FaultRow{"PictureEmptyBodyAlways", {Rule(FakeRoute::Picture, FakeFault::EmptyBody)}, {}, 6, 2},
        FaultRow{"PictureHtmlWithStatus200Always", {Rule(FakeRoute::Picture, FakeFault::ErrorStatus, -1, "", 200)},
                 {}, 6, 2},
        // A live photo's moving part that never comes.
        FaultRow{"MovingPartRefusedAlways",
                 {Rule(FakeRoute::Video, FakeFault::ErrorStatus, -1, FakeMovingPictureKey(MatrixAuthor().works[1].awemeId, 1), 403)},
                 {}, 6, 1}),
    [](const ::testing::TestParamInfo<FaultRow>& info) { return info.param.name; });

TEST_F(FaultMatrix, SaveFolderVanishesMidCollection) {
  service.SetListingDelay(std::chrono::milliseconds(50));
  std::thread remover = WhenFirstRowListed([this] {
    // A download may rename its file in while the folder goes: remove until it is gone.
    std::error_code error;
    while (fs::exists(SaveFolder())) fs::remove_all(SaveFolder(), error);
  });
  CollectAndCheck(6, 6);
  remover.join();
  EXPECT_FALSE(fs::exists(SaveFolder())) << "the tool made the vanished folder again";
}

TEST_F(FaultMatrix, AuthorFolderReplacedByAFileMidCollection) {
  // An unwritable place that stays unwritable for root too.
  service.SetListingDelay(std::chrono::milliseconds(50));
  const fs::path folder = SaveFolder() / author.nickname;
  std::thread replacer = WhenFirstRowListed([&] {
    std::error_code error;
    while (fs::is_directory(folder)) fs::remove_all(folder, error);
    WriteFileBytes(folder, "not a folder");
  });
  CollectAndCheck(6, 6, true, "videos/" + author.nickname);
  replacer.join();
  EXPECT_EQ(ReadFileBytes(folder), "not a folder");
}

TEST_F(FaultMatrix, SaveFolderBecomesReadOnlyMidCollection) {
  const fs::path probe = SaveFolder() / "probe";
  fs::create_directories(probe);
  fs::permissions(probe, fs::perms::owner_read | fs::perms::owner_exec);
  const bool permissionsBind = ::access(probe.c_str(), W_OK) != 0;
  fs::permissions(probe, fs::perms::owner_all);
  fs::remove(probe);
  if (!permissionsBind) {
    GTEST_SKIP() << "running as root, where read-only permissions do not stop writes; "
                    "AuthorFolderReplacedByAFileMidCollection covers an unwritable folder";
  }
  service.SetListingDelay(std::chrono::milliseconds(50));
  const fs::path folder = SaveFolder() / author.nickname;
  std::thread locker = WhenFirstRowListed([&] {
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  });
  CollectAndCheck(6, -1);
  locker.join();
  fs::permissions(folder, fs::perms::owner_all);
}

TEST_F(FaultMatrix, TemporaryFilesOfAnEndedRunAreRemoved) {
  // A process that has ended: its pid names no running process any more.
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ASSERT_GT(ended, 0);
  ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
  const fs::path folder = SaveFolder() / author.nickname;
  fs::create_directories(folder);
  const std::string left = ".trawlix-download-" + std::to_string(ended) + "-a1B2c3";
  const std::string running = ".trawlix-download-" + std::to_string(::getppid()) + "-d4E5f6";
  WriteFileBytes(folder / left, "part of a video");
  WriteFileBytes(folder / running, "a transfer of a running process");
  CollectAndCheck(6, 0, true, "videos/" + author.nickname + "/" + running);
  EXPECT_FALSE(fs::exists(folder / left));
  EXPECT_TRUE(fs::exists(folder / running));
}

// 100 MB answers take seconds and memory several times their size: run by hand with
// TRAWLIX_HEAVY_FAULTS=1, not in the parallel suite.
TEST_F(FaultMatrix, HundredMegabyteAnswers) {
  if (std::getenv("TRAWLIX_HEAVY_FAULTS") == nullptr) {
    GTEST_SKIP() << "set TRAWLIX_HEAVY_FAULTS=1 to run the 100 MB answers";
  }
  FakeFaultRule detail = Rule(FakeRoute::Detail, FakeFault::Huge, 1);
  detail.hugeBytes = 100u << 20;
  FakeFaultRule listing = Rule(FakeRoute::Listing, FakeFault::Huge, 1);
  listing.hugeBytes = 100u << 20;
  service.Fail(detail);
  service.Fail(listing);
  CollectAndCheck(6, 0);
}

}  // namespace
