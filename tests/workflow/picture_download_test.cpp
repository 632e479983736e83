// The pictures of image posts: saved as videos are (mirrors in order, whole or not at all),
// under the extension of what arrived, and never an answer that is no picture.

#include "app/platform/resource_download.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/workflow/refusal_texts.h"
#include "app/workflow/video_request_headers.h"
#include "fields/local_utf8.h"
#include "tests/support/fake_douyin_service.h"
#include "tests/support/fake_service_modes.h"
#include "tests/support/scratch_folder.h"

namespace {

// Fixture in which works[1] of a three-work author is made an image post. Its pictures are fetched
// by index through each one's mirror addresses.
class PictureDownloadTest : public ::testing::Test {
 protected:
  PictureDownloadTest() {
    author = MakeFakeAuthor(6, "图片测试", 3, 20000);
    MakeFakeImagePost(author.works[1], 5, 4, 30000);
    // Copied after MakeFakeImagePost, so post holds the pictures.
    post = author.works[1];
    service.AddAuthor(author);
    settings.connectTimeoutMilliseconds = 2000;
    settings.stallTimeoutSeconds = 1;
    settings.trustedCertificatePem = service.CertificatePem();
    headers = VideoRequestHeaders(service.Endpoints());
  }
  // A stem has no extension; DownloadPicture adds the one the received bytes show.
  Text Stem(const std::string& name) const { return Utf8ToLocal((folder.Path() / name).string()); }
  std::vector<Text> Mirrors(size_t k) const {
    const std::vector<std::string> urls = service.PictureUrls(post.awemeId, k);
    return std::vector<Text>(urls.begin(), urls.end());
  }
  static std::vector<DownloadFailure> Failures(const DownloadOutcome& outcome) {
    std::vector<DownloadFailure> failures;
    for (const MirrorAttempt& a : outcome.attempts) failures.push_back(a.failure);
    return failures;
  }

  FakeDouyinService service;
  FakeAuthor author;
  FakeWork post;
  ScratchFolder folder;
  DownloadSettings settings;
  std::vector<Text> headers;
};

TEST_F(PictureDownloadTest, EachPictureGetsTheExtensionItsBytesShow) {
  // Right, misleading and empty Content-Types, behind addresses that say ".webp" and ".jpeg".
  std::vector<std::string> expected;
  // The name is the stem plus the extension of the picture's type. For example, k = 1 gives
  // "2、图文_2" + ".webp".
  for (size_t k = 0; k < 4; ++k) {
    const std::string name = "2、图文_" + std::to_string(k + 1);
    const PictureDownload saved = DownloadPicture(Mirrors(k), headers, Stem(name), settings);
    ASSERT_TRUE(saved.outcome.ok) << k;
    EXPECT_EQ(saved.outcome.mirror, 0);
    const std::string file = name + "." + FakePictureExtension(post.pictures[k].type);
    EXPECT_EQ(saved.path, Stem(file)) << k;
    EXPECT_TRUE(ReadFileBytes(folder.Path() / file) == FakePictureBytesOf(post, k)) << k;
    expected.push_back(file);
  }
  // Sorted to match Files, which returns its list sorted.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(folder.Files(), expected) << "no temporary file left";
  EXPECT_EQ(expected, (std::vector<std::string>{"2、图文_1.jpeg", "2、图文_2.webp", "2、图文_3.png",
                                                "2、图文_4.jpeg"}));
}

TEST_F(PictureDownloadTest, AnswersThatAreNoPictureFailTheirAddressAndLeaveNothing) {
  const std::string key = FakePictureKey(post.awemeId, 2);
  // An HTML page with status 200, no body at all, a video's bytes, then the picture.
  service.Fail({FakeRoute::Picture, FakeFault::ErrorStatus, key, 1, 200});
  service.Fail({FakeRoute::Picture, FakeFault::EmptyBody, key, 1});
  const Text picture = Mirrors(2)[0];
  // The four addresses: an HTML page (NotAPicture), an empty answer (Refused), a video's bytes
  // (NotAPicture), then the first address again, now free of faults, which gives the PNG.
  const std::vector<Text> mirrors = {picture, Mirrors(2)[1], service.PlayUrl(post.awemeId), picture};
  const PictureDownload saved = DownloadPicture(mirrors, headers, Stem("p"), settings);
  EXPECT_EQ(Failures(saved.outcome),
            (std::vector<DownloadFailure>{DownloadFailure::NotAPicture, DownloadFailure::Refused,
                                          DownloadFailure::NotAPicture, DownloadFailure::None}))
      << LocalToUtf8(DownloadFailureTooltip(saved.outcome));
  EXPECT_EQ(saved.path, Stem("p.png"));
  EXPECT_TRUE(ReadFileBytes(folder.Path() / "p.png") == FakePictureBytesOf(post, 2));
  EXPECT_EQ(folder.Files(), std::vector<std::string>{"p.png"}) << "nothing of the other answers";

  // Every address failing leaves no file at all: the name would need the picture's type.
  service.Fail({FakeRoute::Picture, FakeFault::ErrorStatus, key, -1, 200});
  const PictureDownload failed = DownloadPicture(Mirrors(2), headers, Stem("q"), settings);
  EXPECT_FALSE(failed.outcome.ok);
  EXPECT_EQ(failed.path, "");
  EXPECT_EQ(Failures(failed.outcome),
            (std::vector<DownloadFailure>(Mirrors(2).size(), DownloadFailure::NotAPicture)));
  EXPECT_EQ(LocalToUtf8(DownloadFailureText(DownloadFailure::NotAPicture, 200)), "返回的不是图片");
  service.ClearFaults();
  // A body cut on every request must also leave no file under the stem "q".
  service.Fail({FakeRoute::Picture, FakeFault::CutMidBody, key, -1});
  EXPECT_FALSE(DownloadPicture(Mirrors(2), headers, Stem("q"), settings).outcome.ok);
  EXPECT_EQ(folder.Files(), std::vector<std::string>{"p.png"}) << "no part of a cut picture";
}

TEST_F(PictureDownloadTest, MirrorsAndHeadersAsForVideos) {
  // In this mode a client that sends no browser headers is refused.
  ApplyFakeServiceMode(service, FakeServiceMode::CdnWantsBrowser);
  EXPECT_FALSE(DownloadPicture(Mirrors(0), {}, Stem("bare"), settings).outcome.ok)
      << "the CDN refuses a bare client";
  FakeCdnRules rules;
  // Browser headers are required and mirror 0 is forbidden, so the picture comes from mirror 1
  // after a 403.
  rules.requireBrowserHeaders = true;
  rules.forbiddenMirrors = {0};
  service.SetCdnRules(rules);
  const PictureDownload saved = DownloadPicture(Mirrors(0), headers, Stem("a"), settings);
  EXPECT_TRUE(saved.outcome.ok);
  EXPECT_EQ(saved.outcome.mirror, 1);
  EXPECT_EQ(saved.outcome.attempts[0].status, 403);
  EXPECT_EQ(folder.Files(), std::vector<std::string>{"a.jpeg"});
  for (const FakeRequest& r : service.Requests()) EXPECT_EQ(r.cookie, "");
}

TEST_F(PictureDownloadTest, NamesKeepRoomForTheExtensionAndOneDownloadPerStem) {
  // 250 bytes and ".jpeg" fill a name; one more byte could not be one.
  EXPECT_EQ(DownloadPicture(Mirrors(0), headers, Stem(std::string(251, 'n')), settings).outcome.file,
            DownloadFailure::UnsafeName);
  for (const std::string& name : {std::string(""), std::string(".."), std::string(".")}) {
    EXPECT_EQ(DownloadPicture(Mirrors(0), headers, Stem(name), settings).outcome.file,
              DownloadFailure::UnsafeName)
        << name;
  }
  // None of the rejected stems caused a picture request.
  EXPECT_EQ(service.CountRequests(FakeRoute::Picture), 0);
  EXPECT_TRUE(DownloadPicture(Mirrors(0), headers, Stem(std::string(250, 'n')), settings).outcome.ok);

  // A second download of the same picture while the first runs asks for nothing.
  service.Fail({FakeRoute::Picture, FakeFault::Stall, FakePictureKey(post.awemeId, 1), 1});
  PictureDownload first;
  std::thread running([&] { first = DownloadPicture(Mirrors(1), headers, Stem("b"), settings); });
  while (service.CountRequests(FakeRoute::Picture) < 2) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // The same stem while the first download runs is refused as Busy, and no request is made.
  EXPECT_EQ(DownloadPicture(Mirrors(1), headers, Stem("b"), settings).outcome.file, DownloadFailure::Busy);
  running.join();
  EXPECT_TRUE(first.outcome.ok) << "the stalled address gave way to the next";
  // Picture 1 is a WebP, so the stalled first download still ends as "b.webp" from the next
  // address.
  EXPECT_EQ(first.path, Stem("b.webp"));
}

TEST_F(PictureDownloadTest, SavedPictureIsFoundWhateverItsType) {
  // An empty file does not count as saved, .bmp is not one of the recognised types, and "_10"
  // shares the prefix but is another stem, so none of them is found.
  WriteFileBytes(folder.Path() / "5、图_1.jpeg", "");  // empty: not saved
  WriteFileBytes(folder.Path() / "5、图_1.bmp", "x");  // no type of ours
  WriteFileBytes(folder.Path() / "5、图_10.png", "x");  // another picture
  EXPECT_EQ(FindSavedPicture(Stem("5、图_1")), "");
  // Each recognised extension is found on its own, then removed so that only one exists per round.
  for (const char* extension : {"webp", "png", "gif", "heic"}) {
    WriteFileBytes(folder.Path() / ("5、图_2." + std::string(extension)), "x");
    EXPECT_EQ(FindSavedPicture(Stem("5、图_2")), Stem("5、图_2." + std::string(extension)));
    std::filesystem::remove(folder.Path() / ("5、图_2." + std::string(extension)));
  }
  const PictureDownload saved = DownloadPicture(Mirrors(1), headers, Stem("5、图_1"), settings);
  // FindSavedPicture finds exactly the path the download chose.
  EXPECT_EQ(FindSavedPicture(Stem("5、图_1")), saved.path);
  EXPECT_EQ(FindSavedPicture(""), "");
}

}  // namespace
