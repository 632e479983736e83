// The download of a video that several addresses offer: each tried in order until one gives
// the whole video, with the reason each other one gave none, and the file's promises kept.

#include "app/platform/resource_download.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "app/workflow/refusal_texts.h"
#include "app/workflow/video_request_headers.h"
#include "fields/local_utf8.h"
#include "tests/support/fake_douyin_service.h"
#include "tests/support/fake_service_modes.h"
#include "tests/support/scratch_folder.h"

namespace {

// Fixture with one fake author of 12 works of 300000 bytes, a scratch folder for targets, and the
// service's certificate trusted by the download settings.
class MirrorDownloadTest : public ::testing::Test {
 protected:
  MirrorDownloadTest() : author(MakeFakeAuthor(3, "镜像测试", 12, 300000)) {
    service.AddAuthor(author);
    // Two seconds to connect and one second of silence end an attempt, so Stall faults finish
    // quickly.
    settings.connectTimeoutMilliseconds = 2000;
    settings.stallTimeoutSeconds = 1;
    settings.trustedCertificatePem = service.CertificatePem();
    // These are the headers VideoRequestHeaders builds from the service's endpoints. Tests that
    // pass {} send none of them.
    headers = VideoRequestHeaders(service.Endpoints());
  }
  Text Target(const std::string& name) const { return Utf8ToLocal((folder.Path() / name).string()); }
  std::vector<Text> Mirrors(const std::string& id) const {
    const std::vector<std::string> urls = service.PlayUrls(id);
    return std::vector<Text>(urls.begin(), urls.end());
  }
  // A work whose url_list holds this many addresses.
  const FakeWork& WorkWithMirrors(size_t count) const {
    // The service gives works different numbers of play addresses, and the first work with exactly
    // count is taken. When there is none, the test is marked failed and works[0] comes back so the
    // caller can still run.
    for (const FakeWork& w : author.works) {
      if (service.PlayUrls(w.awemeId).size() == count) return w;
    }
    ADD_FAILURE() << "no work with " << count << " mirrors";
    return author.works[0];
  }
  static std::vector<DownloadFailure> Failures(const DownloadOutcome& outcome) {
    std::vector<DownloadFailure> failures;
    // One failure per address in the order given, so the vectors compare position by position.
    for (const MirrorAttempt& a : outcome.attempts) failures.push_back(a.failure);
    return failures;
  }

  FakeDouyinService service;
  FakeAuthor author;
  ScratchFolder folder;
  DownloadSettings settings;
  std::vector<Text> headers;
};

TEST_F(MirrorDownloadTest, ForbiddenFirstMirrorGivesWayToTheNext) {
  // In this mode the first address answers 403, the second gives the video, and the third is never
  // asked.
  ApplyFakeServiceMode(service, FakeServiceMode::FirstMirrorForbidden);
  const FakeWork& w = WorkWithMirrors(3);
  const DownloadOutcome outcome = DownloadToFile(Mirrors(w.awemeId), headers, Target("1、a.mp4"), settings);
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.mirror, 1);
  EXPECT_EQ(Failures(outcome), (std::vector<DownloadFailure>{
                                   DownloadFailure::HttpStatus, DownloadFailure::None,
                                   DownloadFailure::NotTried}));
  EXPECT_EQ(outcome.attempts[0].status, 403);
  // EXPECT_TRUE with == keeps gtest from printing 300000 bytes on a mismatch.
  EXPECT_TRUE(ReadFileBytes(folder.Path() / "1、a.mp4") == FakeVideoBytes(w.awemeId, 300000))
      << "the forbidden answer's page left nothing in the video";
  // Only the target remains: no temporary or partial file is left beside it.
  EXPECT_EQ(folder.Files(), std::vector<std::string>{"1、a.mp4"});
  EXPECT_EQ(DownloadFailureTooltip(outcome), "");
}

TEST_F(MirrorDownloadTest, CdnAnswersOnlyTheHeadersOfTheServicesWebPages) {
  ApplyFakeServiceMode(service, FakeServiceMode::CdnWantsBrowser);
  EXPECT_EQ(service.Endpoints().CdnReferer(), service.WebOrigin());
  const FakeWork& w = WorkWithMirrors(2);
  // With no headers, both addresses answer with an error status. The target is still created, but
  // it is empty.
  DownloadOutcome bare = DownloadToFile(Mirrors(w.awemeId), {}, Target("v.mp4"), settings);
  EXPECT_FALSE(bare.ok);
  EXPECT_EQ(Failures(bare), (std::vector<DownloadFailure>{DownloadFailure::HttpStatus,
                                                          DownloadFailure::HttpStatus}));
  EXPECT_EQ(ReadFileBytes(folder.Path() / "v.mp4"), "") << "every address failed: an empty file";
  // Removed so that the next check sees only what the second download wrote.
  std::filesystem::remove(folder.Path() / "v.mp4");

  EXPECT_TRUE(DownloadToFile(Mirrors(w.awemeId), headers, Target("v.mp4"), settings).ok);
  EXPECT_TRUE(ReadFileBytes(folder.Path() / "v.mp4") == FakeVideoBytes(w.awemeId, 300000));
  // Every request the service saw, CDN ones included, is checked.
  for (const FakeRequest& r : service.Requests()) {
    EXPECT_TRUE(r.cookie.empty()) << "no cookie ever goes to a video host";
  }
}

TEST_F(MirrorDownloadTest, EachAddressNamesWhyItGaveNoVideo) {
  // Four addresses: the first is forbidden by the CDN rule, and the other three each meet one of
  // the faults set below.
  const FakeWork& w = WorkWithMirrors(4);
  FakeCdnRules rules;
  rules.forbiddenMirrors = {0};
  service.SetCdnRules(rules);
  // The next three requests for the video, one per remaining address, in order.
  for (FakeFault fault : {FakeFault::CutMidBody, FakeFault::Stall, FakeFault::EmptyBody}) {
    // Each rule fires once, so the three faults meet the next three video requests for this work,
    // in order.
    service.Fail({FakeRoute::Video, fault, w.awemeId, 1});
  }
  std::vector<Text> mirrors = Mirrors(w.awemeId);
  const DownloadOutcome outcome = DownloadToFile(mirrors, headers, Target("v.mp4"), settings);
  EXPECT_FALSE(outcome.ok);
  // mirror is -1 when no address gave the video.
  EXPECT_EQ(outcome.mirror, -1);
  EXPECT_EQ(Failures(outcome),
            (std::vector<DownloadFailure>{DownloadFailure::HttpStatus, DownloadFailure::CutShort,
                                          DownloadFailure::Stalled, DownloadFailure::Refused}));
  EXPECT_EQ(folder.Files(), std::vector<std::string>{"v.mp4"});
  EXPECT_EQ(ReadFileBytes(folder.Path() / "v.mp4"), "") << "no part of any attempt stays";
  // The tooltip gives one line per address, numbered from 1, in the order tried.
  EXPECT_EQ(LocalToUtf8(DownloadFailureTooltip(outcome)),
            "地址1：HTTP 403\n地址2：传输中断\n地址3：停滞超时\n地址4：被拒绝，没有内容");

  // An address nobody answers, and none at all, before one that works.
  std::filesystem::remove(folder.Path() / "v.mp4");
  // Port 1 gets no answer and the empty text is no address; both count as Unreachable. The faults
  // set above were each used once, so mirrors[1] now gives the video.
  mirrors = {"https://127.0.0.1:1/v.mp4", "", mirrors[1]};
  const DownloadOutcome later = DownloadToFile(mirrors, headers, Target("v.mp4"), settings);
  EXPECT_TRUE(later.ok);
  EXPECT_EQ(Failures(later), (std::vector<DownloadFailure>{DownloadFailure::Unreachable,
                                                           DownloadFailure::Unreachable,
                                                           DownloadFailure::None}));
  EXPECT_TRUE(ReadFileBytes(folder.Path() / "v.mp4") == FakeVideoBytes(w.awemeId, 300000));
}

TEST_F(MirrorDownloadTest, NamesThatCannotBeOnDiskAskNoAddress) {
  const FakeWork& w = WorkWithMirrors(2);
  // 256 bytes is one more than the 255-byte name the last step of this test shows accepted.
  const std::string tooLong(256, 'n');
  // These are an empty path, a path that ends in a slash, "..", and an over-long name. Each must
  // fail as UnsafeName before any address is asked.
  const Text paths[] = {"", Target("sub/"), Target(".."), Target(tooLong)};
  for (const Text& path : paths) {
    const DownloadOutcome outcome = DownloadToFile(Mirrors(w.awemeId), headers, path, settings);
    EXPECT_FALSE(outcome.ok) << path;
    EXPECT_EQ(outcome.file, DownloadFailure::UnsafeName) << path;
    EXPECT_EQ(Failures(outcome), (std::vector<DownloadFailure>{DownloadFailure::NotTried,
                                                               DownloadFailure::NotTried}));
  }
  EXPECT_EQ(service.CountRequests(FakeRoute::Video), 0);
  EXPECT_TRUE(folder.Files().empty());
  // The folder "no" does not exist, so the file cannot be opened: WriteFailed, and both addresses
  // are left NotTried.
  const DownloadOutcome missing = DownloadToFile(Mirrors(w.awemeId), headers, Target("no/v.mp4"), settings);
  EXPECT_EQ(missing.file, DownloadFailure::WriteFailed);
  EXPECT_EQ(LocalToUtf8(DownloadFailureTooltip(missing)), "文件：无法写入文件\n地址1：未尝试\n地址2：未尝试");

  // The longest name a disk takes is fine.
  EXPECT_TRUE(DownloadToFile(Mirrors(w.awemeId), headers, Target(std::string(255, 'n')), settings).ok);
}

TEST_F(MirrorDownloadTest, FailedWriteEndsTheSeriesWithAnEmptyFile) {
  const FakeWork& w = WorkWithMirrors(3);
  // Files may not grow beyond 100 KB for a moment: the 300 KB video cannot be written.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction before {};
  ::sigaction(SIGXFSZ, &ignore, &before);
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  // 100 KB is below the 300000-byte video, so the first attempt's write must fail.
  small.rlim_cur = 100 * 1024;
  ::setrlimit(RLIMIT_FSIZE, &small);
  // The limit and the handler are restored at once after the download, before any expectation
  // writes anything.
  const DownloadOutcome outcome = DownloadToFile(Mirrors(w.awemeId), headers, Target("v.mp4"), settings);
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::sigaction(SIGXFSZ, &before, nullptr);

  EXPECT_FALSE(outcome.ok);
  // A failed write ends the series: the remaining addresses are never tried.
  EXPECT_EQ(Failures(outcome), (std::vector<DownloadFailure>{DownloadFailure::WriteFailed,
                                                             DownloadFailure::NotTried,
                                                             DownloadFailure::NotTried}));
  EXPECT_EQ(service.CountRequests(FakeRoute::Video), 2) << "the play address and its redirect only";
  EXPECT_EQ(folder.Files(), std::vector<std::string>{"v.mp4"});
  EXPECT_EQ(ReadFileBytes(folder.Path() / "v.mp4"), "");
}

}  // namespace
