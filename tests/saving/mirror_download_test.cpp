// The download of a video or a picture that several addresses offer: each tried in order
// until one gives the whole of it, with the reason each other one gave none, and the file's
// promises kept.

#include "app/platform/resource_download.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/messages/refusal_texts.h"
#include "app/service/video_request_headers.h"
#include "fields/local_utf8.h"
#include "tests/support/fake_douyin_service.h"
#include "tests/support/fake_service_modes.h"
#include "tests/support/scratch_folder.h"

namespace {

// Each test gets a fresh fake service with one author whose videos are 300000 bytes, an empty
// scratch folder for the downloads, and settings that reach the fake service over HTTPS. The
// helpers turn a work's url_list into the ordered addresses DownloadToFile tries, and flatten an
// outcome into one failure kind per address.
class MirrorDownloadTest : public ::testing::Test {
 protected:
  MirrorDownloadTest() : author(MakeFakeAuthor(3, "镜像测试", 12, 300000)) {
    service.AddAuthor(author);
    settings.connectTimeoutMilliseconds = 2000;
    // A one-second stall limit keeps the Stall fault from holding a test long, and turns it into a
    // Stalled failure quickly.
    settings.stallTimeoutSeconds = 1;
    // The fake service's own certificate is trusted, so its HTTPS answers pass verification.
    settings.trustedCertificatePem = service.CertificatePem();
    // Browser-like headers built from the fake's endpoints;
    // CdnAnswersOnlyTheHeadersOfTheServicesWebPages shows that the CDN answers 403 without them.
    headers = VideoRequestHeaders(service.Endpoints());
  }
  // Paths go to the download code in the local encoding, as the tool holds names.
  Text Target(const std::string& name) const { return Utf8ToLocal((folder.Path() / name).string()); }
  // The order of the play URLs is kept, because attempt k and the tooltip's "地址k+1" both refer to
  // address k.
  std::vector<Text> Mirrors(const std::string& id) const {
    const std::vector<std::string> urls = service.PlayUrls(id);
    return std::vector<Text>(urls.begin(), urls.end());
  }
  // A work whose url_list holds this many addresses.
  const FakeWork& WorkWithMirrors(size_t count) const {
    // Returns the first work whose url_list has exactly count addresses.
    for (const FakeWork& w : author.works) {
      if (service.PlayUrls(w.awemeId).size() == count) return w;
    }
    // With no such work the test is marked failed but goes on with the first work, so it does not
    // crash.
    ADD_FAILURE() << "no work with " << count << " mirrors";
    return author.works[0];
  }
  // One entry per address, in address order, so a whole series can be compared at once.
  static std::vector<DownloadFailure> Failures(const DownloadOutcome& outcome) {
    std::vector<DownloadFailure> failures;
    for (const MirrorAttempt& a : outcome.attempts) failures.push_back(a.failure);
    return failures;
  }

  FakeDouyinService service;
  FakeAuthor author;
  ScratchFolder folder;
  // Tests change these settings before a download, for example setting diskFull.
  DownloadSettings settings;
  std::vector<Text> headers;
};

TEST_F(MirrorDownloadTest, ForbiddenFirstMirrorGivesWayToTheNext) {
  ApplyFakeServiceMode(service, FakeServiceMode::FirstMirrorForbidden);
  const FakeWork& w = WorkWithMirrors(3);
  const DownloadOutcome outcome = DownloadToFile(Mirrors(w.awemeId), headers, Target("1、a.mp4"), settings);
  EXPECT_TRUE(outcome.ok);
  // Index 1 is the second address, because the first answered 403.
  EXPECT_EQ(outcome.mirror, 1);
  EXPECT_EQ(Failures(outcome), (std::vector<DownloadFailure>{
                                   DownloadFailure::HttpStatus, DownloadFailure::None,
                                   DownloadFailure::NotTried}));
  EXPECT_EQ(outcome.attempts[0].status, 403);
  // The body of the 403 answer must not be written into the video file.
  EXPECT_TRUE(ReadFileBytes(folder.Path() / "1、a.mp4") == FakeVideoBytes(w.awemeId, 300000))
      << "the forbidden answer's page left nothing in the video";
  // A success leaves only the video, with no partial file beside it.
  EXPECT_EQ(folder.Files(), std::vector<std::string>{"1、a.mp4"});
  EXPECT_EQ(DownloadFailureTooltip(outcome), "");
}

TEST_F(MirrorDownloadTest, CdnAnswersOnlyTheHeadersOfTheServicesWebPages) {
  ApplyFakeServiceMode(service, FakeServiceMode::CdnWantsBrowser);
  // In this mode the CDN expects the service's web origin as referer.
  EXPECT_EQ(service.Endpoints().CdnReferer(), service.WebOrigin());
  const FakeWork& w = WorkWithMirrors(2);
  // With no headers at all, both addresses answer 403.
  DownloadOutcome bare = DownloadToFile(Mirrors(w.awemeId), {}, Target("v.mp4"), settings);
  EXPECT_FALSE(bare.ok);
  EXPECT_EQ(Failures(bare), (std::vector<DownloadFailure>{DownloadFailure::HttpStatus,
                                                          DownloadFailure::HttpStatus}));
  // When every address fails, an empty file is left under the video's name.
  EXPECT_EQ(ReadFileBytes(folder.Path() / "v.mp4"), "") << "every address failed: an empty file";
  // The empty mark is removed, so the second download starts with no file there.
  std::filesystem::remove(folder.Path() / "v.mp4");

  EXPECT_TRUE(DownloadToFile(Mirrors(w.awemeId), headers, Target("v.mp4"), settings).ok);
  EXPECT_TRUE(ReadFileBytes(folder.Path() / "v.mp4") == FakeVideoBytes(w.awemeId, 300000));
  // This checks every request recorded, including the two refused ones.
  for (const FakeRequest& r : service.Requests()) {
    EXPECT_TRUE(r.cookie.empty()) << "no cookie ever goes to a video host";
  }
}

TEST_F(MirrorDownloadTest, EachAddressNamesWhyItGaveNoVideo) {
  const FakeWork& w = WorkWithMirrors(4);
  FakeCdnRules rules;
  // Address 0 answers 403; the three faults below cover addresses 1 to 3.
  rules.forbiddenMirrors = {0};
  service.SetCdnRules(rules);
  // The next three requests for the video, one per remaining address, in order.
  for (FakeFault fault : {FakeFault::CutMidBody, FakeFault::Stall, FakeFault::EmptyBody}) {
    // Each fault has a count of 1, so it is used up by one request: the three faults go to the
    // next three video requests, in order.
    service.Fail({FakeRoute::Video, fault, w.awemeId, 1});
  }
  std::vector<Text> mirrors = Mirrors(w.awemeId);
  const DownloadOutcome outcome = DownloadToFile(mirrors, headers, Target("v.mp4"), settings);
  EXPECT_FALSE(outcome.ok);
  // -1 means that no address gave the video.
  EXPECT_EQ(outcome.mirror, -1);
  EXPECT_EQ(Failures(outcome),
            (std::vector<DownloadFailure>{DownloadFailure::HttpStatus, DownloadFailure::CutShort,
                                          DownloadFailure::Stalled, DownloadFailure::Refused}));
  // No part of any attempt under the video's name; what the cut and the stalled transfer
  // received, the first half and half the rest, is kept beside it for the next download.
  const std::vector<std::string> files = folder.Files();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[1], "v.mp4");
  EXPECT_EQ(ReadFileBytes(folder.Path() / "v.mp4"), "");
  EXPECT_EQ(files[0].rfind(".trawlix-partial-", 0), 0u) << files[0];
  // 225000 = 150000, the first half of 300000 sent before the cut, plus 75000, half of the
  // remaining 150000 that the stalled transfer received after resuming.
  EXPECT_TRUE(ReadFileBytes(folder.Path() / files[0]) == FakeVideoBytes(w.awemeId, 225000));
  // The tooltip has one line per address, numbered from 1.
  EXPECT_EQ(LocalToUtf8(DownloadFailureTooltip(outcome)),
            "地址1：HTTP 403\n地址2：传输中断\n地址3：停滞超时\n地址4：被拒绝，没有内容");

  // An address nobody answers, and none at all, before one that works: it is asked for the
  // rest only.
  std::filesystem::remove(folder.Path() / "v.mp4");
  // Nothing listens on port 1, and an empty address cannot be asked either; both count as
  // Unreachable. mirrors[1] now works, because its single fault was used up.
  mirrors = {"https://127.0.0.1:1/v.mp4", "", mirrors[1]};
  std::vector<std::pair<std::int64_t, std::int64_t>> heard;
  const DownloadOutcome later = DownloadToFile(
      mirrors, headers, Target("v.mp4"), settings,
      [&heard](std::int64_t received, std::int64_t total) { heard.emplace_back(received, total); });
  ASSERT_FALSE(heard.empty());
  // The first progress report already counts the 225000 bytes held in the partial.
  EXPECT_EQ(heard.front(), std::make_pair(std::int64_t{225000}, std::int64_t{300000}))
      << "the progress starts at the bytes held";
  EXPECT_TRUE(later.ok);
  EXPECT_EQ(Failures(later), (std::vector<DownloadFailure>{DownloadFailure::Unreachable,
                                                           DownloadFailure::Unreachable,
                                                           DownloadFailure::None}));
  EXPECT_TRUE(ReadFileBytes(folder.Path() / "v.mp4") == FakeVideoBytes(w.awemeId, 300000));
  // After a success the partial is gone.
  EXPECT_EQ(folder.Files(), std::vector<std::string>{"v.mp4"});
  // The last request resumed from the held bytes instead of asking for the whole video.
  EXPECT_NE(service.Requests().back().head.find("Range: bytes=225000-"), std::string::npos);
}

TEST_F(MirrorDownloadTest, NamesThatCannotBeOnDiskAskNoAddress) {
  const FakeWork& w = WorkWithMirrors(2);
  const std::string tooLong(256, 'n');
  // An empty path, a trailing slash, "..", and a 256-byte name, which is one byte over the 255
  // limit.
  const Text paths[] = {"", Target("sub/"), Target(".."), Target(tooLong)};
  for (const Text& path : paths) {
    const DownloadOutcome outcome = DownloadToFile(Mirrors(w.awemeId), headers, path, settings);
    EXPECT_FALSE(outcome.ok) << path;
    EXPECT_EQ(outcome.file, DownloadFailure::UnsafeName) << path;
    // A name that is refused marks every address NotTried, and no address is asked.
    EXPECT_EQ(Failures(outcome), (std::vector<DownloadFailure>{DownloadFailure::NotTried,
                                                               DownloadFailure::NotTried}));
  }
  EXPECT_EQ(service.CountRequests(FakeRoute::Video), 0);
  EXPECT_TRUE(folder.Files().empty());
  // A missing subfolder is found before any request (the count checked below is still 0); it is
  // reported as WriteFailed.
  const DownloadOutcome missing = DownloadToFile(Mirrors(w.awemeId), headers, Target("no/v.mp4"), settings);
  EXPECT_EQ(missing.file, DownloadFailure::WriteFailed);
  // A failure of the file comes first in the tooltip, before the per-address lines.
  EXPECT_EQ(LocalToUtf8(DownloadFailureTooltip(missing)), "文件：无法写入文件\n地址1：未尝试\n地址2：未尝试");
  // A folder holding the video's name would refuse it once it came: nothing is asked.
  std::filesystem::create_directories(folder.Path() / "held.mp4");
  EXPECT_EQ(DownloadToFile(Mirrors(w.awemeId), headers, Target("held.mp4"), settings).file,
            DownloadFailure::WriteFailed);
  EXPECT_EQ(service.CountRequests(FakeRoute::Video), 0);
  // The folder in the way is left as it was.
  EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "held.mp4"));

  // The longest name a disk takes is fine.
  EXPECT_TRUE(DownloadToFile(Mirrors(w.awemeId), headers, Target(std::string(255, 'n')), settings).ok);
}

TEST_F(MirrorDownloadTest, FailedWriteEndsTheSeriesWithAnEmptyFile) {
  const FakeWork& w = WorkWithMirrors(3);
  // Files may not grow beyond 100 KB for a moment: the 300 KB video cannot be written.
  struct sigaction ignore {};
  // SIGXFSZ is ignored, so a write past the size limit fails with an error instead of ending the
  // test process.
  ignore.sa_handler = SIG_IGN;
  struct sigaction before {};
  ::sigaction(SIGXFSZ, &ignore, &before);
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  // 100 KB is below the 300000-byte video, so the write fails partway through.
  small.rlim_cur = 100 * 1024;
  ::setrlimit(RLIMIT_FSIZE, &small);
  const DownloadOutcome outcome = DownloadToFile(Mirrors(w.awemeId), headers, Target("v.mp4"), settings);
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::sigaction(SIGXFSZ, &before, nullptr);

  EXPECT_FALSE(outcome.ok);
  // A failed write stops the series: the later addresses are not tried.
  EXPECT_EQ(Failures(outcome), (std::vector<DownloadFailure>{DownloadFailure::WriteFailed,
                                                             DownloadFailure::NotTried,
                                                             DownloadFailure::NotTried}));
  // The two requests are the first address and its redirect; no other address is asked.
  EXPECT_EQ(service.CountRequests(FakeRoute::Video), 2) << "the play address and its redirect only";
  EXPECT_EQ(folder.Files(), std::vector<std::string>{"v.mp4"});
  EXPECT_EQ(ReadFileBytes(folder.Path() / "v.mp4"), "");
}

// Once a download of the collection found the disk full, the others ask for nothing and
// leave nothing, a partial kept of their video included.
TEST_F(MirrorDownloadTest, NothingIsAskedOnceTheDiskIsFoundFull) {
  const FakeWork& w = WorkWithMirrors(3);
  // A count of -1 makes every request for this video cut mid-body, which leaves a partial beside
  // the empty mark.
  service.Fail({FakeRoute::Video, FakeFault::CutMidBody, w.awemeId, -1});
  ASSERT_FALSE(DownloadToFile(Mirrors(w.awemeId), headers, Target("v.mp4"), settings).ok);
  const std::vector<std::string> before = folder.Files();
  const int asked = service.CountRequests(FakeRoute::Video);
  // The shared flag says that another download already found the disk full.
  std::atomic<bool> diskFull{true};
  settings.diskFull = &diskFull;
  const DownloadOutcome video = DownloadToFile(Mirrors(w.awemeId), headers, Target("v.mp4"), settings);
  // A picture download checks the same flag.
  const FileDownload picture = DownloadPicture(Mirrors(w.awemeId), headers, Target("p"), settings);
  for (const DownloadOutcome& outcome : {video, picture.outcome}) {
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.file, DownloadFailure::DiskFull);
    EXPECT_EQ(Failures(outcome), std::vector<DownloadFailure>(3, DownloadFailure::NotTried));
  }
  // With the flag set, no new request is made for either download.
  EXPECT_EQ(service.CountRequests(FakeRoute::Video), asked);
  EXPECT_EQ(folder.Files(), before) << "the empty mark and the partial as they were";
}

// The pictures of image posts: saved as videos are, under the extension of what arrived,
// and never an answer that is no picture.
class PictureDownloadTest : public MirrorDownloadTest {
 protected:
  PictureDownloadTest() {
    // Turns works[1] into an image post with 4 pictures; adding the author again lets the service
    // serve the changed work.
    MakeFakeImagePost(author.works[1], 5, 4, 30000);
    // A copy of the post, taken after it became an image post.
    post = author.works[1];
    service.AddAuthor(author);
  }
  // Returns the addresses for picture k, counted from 0.
  std::vector<Text> PictureMirrors(size_t k) const {
    const std::vector<std::string> urls = service.PictureUrls(post.awemeId, k);
    return std::vector<Text>(urls.begin(), urls.end());
  }

  FakeWork post;
};

TEST_F(PictureDownloadTest, EachPictureGetsTheExtensionItsBytesShow) {
  // Right, misleading and empty Content-Types, behind addresses that say ".webp" and ".jpeg".
  std::vector<std::string> expected;
  for (size_t k = 0; k < 4; ++k) {
    // Picture names are numbered from 1, and are given without an extension.
    const std::string name = "2、图文_" + std::to_string(k + 1);
    const FileDownload saved = DownloadPicture(PictureMirrors(k), headers, Target(name), settings);
    ASSERT_TRUE(saved.outcome.ok) << k;
    EXPECT_EQ(saved.outcome.mirror, 0);
    // The extension comes from the picture's real type, not from its address or its Content-Type.
    const std::string file = name + "." + FakePictureExtension(post.pictures[k].type);
    // The returned path includes the extension that was chosen.
    EXPECT_EQ(saved.path, Target(file)) << k;
    EXPECT_TRUE(ReadFileBytes(folder.Path() / file) == FakePictureBytesOf(post, k)) << k;
    expected.push_back(file);
  }
  std::sort(expected.begin(), expected.end());
  // Only the four pictures are left; no temporary file remains.
  EXPECT_EQ(folder.Files(), expected) << "no temporary file left";
  EXPECT_EQ(expected, (std::vector<std::string>{"2、图文_1.jpeg", "2、图文_2.webp", "2、图文_3.png",
                                                "2、图文_4.jpeg"}));
}

TEST_F(PictureDownloadTest, AnswersThatAreNoPictureFailTheirAddressAndLeaveNothing) {
  const std::string key = FakePictureKey(post.awemeId, 2);
  // An HTML page with status 200, no body at all, a video's bytes, then the picture.
  service.Fail({FakeRoute::Picture, FakeFault::ErrorStatus, key, 1, 200});
  service.Fail({FakeRoute::Picture, FakeFault::EmptyBody, key, 1});
  const Text picture = PictureMirrors(2)[0];
  // In order: the picture's address gives HTML, its second address gives no body, a video's play
  // URL gives video bytes, and the picture's address is tried once more, now giving the picture.
  const std::vector<Text> mirrors = {picture, PictureMirrors(2)[1], service.PlayUrl(post.awemeId), picture};
  const FileDownload saved = DownloadPicture(mirrors, headers, Target("p"), settings);
  EXPECT_EQ(Failures(saved.outcome),
            (std::vector<DownloadFailure>{DownloadFailure::NotAPicture, DownloadFailure::Refused,
                                          DownloadFailure::NotAPicture, DownloadFailure::None}))
      << LocalToUtf8(DownloadFailureTooltip(saved.outcome));
  // The extension comes from the bytes: png.
  EXPECT_EQ(saved.path, Target("p.png"));
  EXPECT_TRUE(ReadFileBytes(folder.Path() / "p.png") == FakePictureBytesOf(post, 2));
  EXPECT_EQ(folder.Files(), std::vector<std::string>{"p.png"}) << "nothing of the other answers";

  // Every address failing leaves no file at all: the name would need the picture's type.
  service.Fail({FakeRoute::Picture, FakeFault::ErrorStatus, key, -1, 200});
  const FileDownload failed = DownloadPicture(PictureMirrors(2), headers, Target("q"), settings);
  EXPECT_FALSE(failed.outcome.ok);
  // No path is returned, and no file is made, because no type was ever learned.
  EXPECT_EQ(failed.path, "");
  EXPECT_EQ(Failures(failed.outcome),
            (std::vector<DownloadFailure>(PictureMirrors(2).size(), DownloadFailure::NotAPicture)));
  EXPECT_EQ(LocalToUtf8(DownloadFailureText(DownloadFailure::NotAPicture, 200)), "返回的不是图片");
  // The HTML faults are cleared so that only the cut applies below.
  service.ClearFaults();
  service.Fail({FakeRoute::Picture, FakeFault::CutMidBody, key, -1});
  EXPECT_FALSE(DownloadPicture(PictureMirrors(2), headers, Target("q"), settings).outcome.ok);
  // A cut picture leaves no partial, unlike a cut video.
  EXPECT_EQ(folder.Files(), std::vector<std::string>{"p.png"}) << "no part of a cut picture";
}

TEST_F(PictureDownloadTest, MirrorsAndHeadersAsForVideos) {
  ApplyFakeServiceMode(service, FakeServiceMode::CdnWantsBrowser);
  // Pictures are refused on bare requests, just as videos are.
  EXPECT_FALSE(DownloadPicture(PictureMirrors(0), {}, Target("bare"), settings).outcome.ok)
      << "the CDN refuses a bare client";
  FakeCdnRules rules;
  rules.requireBrowserHeaders = true;
  rules.forbiddenMirrors = {0};
  service.SetCdnRules(rules);
  const FileDownload saved = DownloadPicture(PictureMirrors(0), headers, Target("a"), settings);
  EXPECT_TRUE(saved.outcome.ok);
  // The forbidden first address gave way to the second.
  EXPECT_EQ(saved.outcome.mirror, 1);
  EXPECT_EQ(saved.outcome.attempts[0].status, 403);
  EXPECT_EQ(folder.Files(), std::vector<std::string>{"a.jpeg"});
  // No request carried a cookie, the refused bare one included.
  for (const FakeRequest& r : service.Requests()) EXPECT_EQ(r.cookie, "");
}

TEST_F(PictureDownloadTest, NamesKeepRoomForTheExtensionAndOneDownloadPerStem) {
  // 250 bytes and ".jpeg" fill a name; one more byte could not be one.
  EXPECT_EQ(DownloadPicture(PictureMirrors(0), headers, Target(std::string(251, 'n')), settings).outcome.file,
            DownloadFailure::UnsafeName);
  for (const std::string& name : {std::string(""), std::string(".."), std::string(".")}) {
    EXPECT_EQ(DownloadPicture(PictureMirrors(0), headers, Target(name), settings).outcome.file,
              DownloadFailure::UnsafeName)
        << name;
  }
  // Names that are refused make no picture request.
  EXPECT_EQ(service.CountRequests(FakeRoute::Picture), 0);
  EXPECT_TRUE(DownloadPicture(PictureMirrors(0), headers, Target(std::string(250, 'n')), settings).outcome.ok);

  // A second download of the same picture while the first runs asks for nothing.
  service.Fail({FakeRoute::Picture, FakeFault::Stall, FakePictureKey(post.awemeId, 1), 1});
  FileDownload first;
  std::thread running([&] { first = DownloadPicture(PictureMirrors(1), headers, Target("b"), settings); });
  while (service.CountRequests(FakeRoute::Picture) < 2) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // The same stem, while it is still being downloaded, is refused as Busy without any request.
  EXPECT_EQ(DownloadPicture(PictureMirrors(1), headers, Target("b"), settings).outcome.file, DownloadFailure::Busy);
  running.join();
  // After the stall timed out, the next address gave the picture.
  EXPECT_TRUE(first.outcome.ok) << "the stalled address gave way to the next";
  EXPECT_EQ(first.path, Target("b.webp"));
}

TEST_F(PictureDownloadTest, SavedPictureIsFoundWhateverItsType) {
  WriteFileBytes(folder.Path() / "5、图_1.jpeg", "");  // empty: not saved
  WriteFileBytes(folder.Path() / "5、图_1.bmp", "x");  // no type of ours
  WriteFileBytes(folder.Path() / "5、图_10.png", "x");  // another picture
  // None of these counts as picture 1: an empty file, a type that is not ours, and the stem
  // "5、图_10".
  EXPECT_EQ(FindSavedPicture(Target("5、图_1")), "");
  for (const char* extension : {"webp", "png", "gif", "heic"}) {
    WriteFileBytes(folder.Path() / ("5、图_2." + std::string(extension)), "x");
    // Each of these extensions is found by the stem alone.
    EXPECT_EQ(FindSavedPicture(Target("5、图_2")), Target("5、图_2." + std::string(extension)));
    std::filesystem::remove(folder.Path() / ("5、图_2." + std::string(extension)));
  }
  const FileDownload saved = DownloadPicture(PictureMirrors(1), headers, Target("5、图_1"), settings);
  // The saved picture is found under the extension its download chose.
  EXPECT_EQ(FindSavedPicture(Target("5、图_1")), saved.path);
  // An empty stem finds nothing.
  EXPECT_EQ(FindSavedPicture(""), "");
}

}  // namespace
