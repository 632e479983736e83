// The whole-resource download: a complete video or an empty file, never a part of one.

#include "app/resource_download.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "fields/local_utf8.h"
#include "tests/support/fake_douyin_service.h"
#include "tests/support/scratch_folder.h"

namespace {

class ResourceDownloadTest : public ::testing::Test {
 protected:
  // Stall timeout of one second keeps the Stall fault short, so each failure below can be checked
  // against the ten-second limit.
  ResourceDownloadTest() : author(MakeFakeAuthor(2, "下载测试", 3, 300000)) {
    service.AddAuthor(author);
    settings.connectTimeoutMilliseconds = 2000;
    settings.stallTimeoutSeconds = 1;
    // Trusting the fake service's certificate is what lets these downloads succeed; the last test
    // clears it and expects a refusal.
    settings.trustedCertificatePem = service.CertificatePem();
  }
  // Builds a path inside the scratch folder and converts it from UTF-8 to the local encoding that
  // DownloadToFile takes.
  Text Target(const std::string& name) const { return Utf8ToLocal((folder.Path() / name).string()); }

  FakeDouyinService service;
  FakeAuthor author;
  ScratchFolder folder;
  DownloadSettings settings;
};

TEST_F(ResourceDownloadTest, WholeVideoArrivesThroughTheRedirect) {
  const std::string& id = author.works[0].awemeId;
  ASSERT_TRUE(DownloadToFile(service.PlayUrl(id), Target("1、视频.mp4"), settings));
  // The file must hold exactly the bytes the fake serves for this work at the size the author was
  // made with.
  EXPECT_EQ(ReadFileBytes(folder.Path() / "1、视频.mp4"), FakeVideoBytes(id, 300000));
  EXPECT_EQ(folder.Files(), std::vector<std::string>{"1、视频.mp4"}) << "no temporary file left";
}

TEST_F(ResourceDownloadTest, FailedTransferLeavesAnEmptyFile) {
  const std::string& id = author.works[1].awemeId;
  const FakeFault faults[] = {FakeFault::ErrorStatus, FakeFault::CutMidBody, FakeFault::Stall,
                              FakeFault::EmptyBody};
  for (FakeFault fault : faults) {
    // Arms one fault per pass on this work's video route, so each iteration tests a single kind of
    // failure.
    service.Fail({FakeRoute::Video, fault, id, 1, 404});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(DownloadToFile(service.PlayUrl(id), Target("v.mp4"), settings)) << int(fault);
    // Every failure, the stall included, must be reported within ten seconds rather than hanging.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    // Exactly one file remains, the target itself, so no partial or temporary file is left beside
    // it.
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"v.mp4"});
    EXPECT_EQ(ReadFileBytes(folder.Path() / "v.mp4"), "") << int(fault);
    // Removing the empty file lets the next fault start from a folder without the target.
    std::filesystem::remove(folder.Path() / "v.mp4");
  }
}

TEST_F(ResourceDownloadTest, UnreachableOrForeignAddressesGiveEmptyFile) {
  // An empty address, a file scheme, a closed port and an unknown path on the fake's own port.
  const std::string urls[] = {"", "file:///etc/hostname", "https://127.0.0.1:1/x.mp4",
                              "https://127.0.0.1:" + std::to_string(service.Port()) + "/tos/cn/unknown.mp4"};
  for (const std::string& url : urls) {
    EXPECT_FALSE(DownloadToFile(url, Target("v.mp4"), settings)) << url;
    EXPECT_EQ(ReadFileBytes(folder.Path() / "v.mp4"), "") << url;
    std::filesystem::remove(folder.Path() / "v.mp4");
  }
}

TEST_F(ResourceDownloadTest, UnwritablePlaceLeavesNoFile) {
  // Unlike transfer failures, a target that cannot be created leaves nothing at all, as does an
  // empty target path.
  EXPECT_FALSE(DownloadToFile(service.PlayUrl(author.works[0].awemeId),
                              Target("missing-folder/v.mp4"), settings));
  EXPECT_FALSE(DownloadToFile(service.PlayUrl(author.works[0].awemeId), "", settings));
  EXPECT_TRUE(folder.Files().empty());
}

TEST_F(ResourceDownloadTest, SecondWriteToTheSamePathFailsWhileTheFirstRuns) {
  const std::string& id = author.works[2].awemeId;
  // Stalling the first transfer, with a two-second stall timeout, keeps it running long enough for
  // the second call to overlap.
  service.Fail({FakeRoute::Video, FakeFault::Stall, id, 1});
  settings.stallTimeoutSeconds = 2;
  bool first = true;
  std::thread running([&] { first = DownloadToFile(service.PlayUrl(id), Target("v.mp4"), settings); });
  while (service.CountRequests(FakeRoute::Video) < 2) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(DownloadToFile(service.PlayUrl(id), Target("v.mp4"), settings));
  // The count is unchanged, so the second call refused the busy path before contacting the
  // service.
  EXPECT_EQ(service.CountRequests(FakeRoute::Video), 2) << "the second write asked for nothing";
  running.join();
  EXPECT_FALSE(first);
  // Once the first call has finished, the path is free again and a fresh download delivers the
  // whole video.
  EXPECT_TRUE(DownloadToFile(service.PlayUrl(id), Target("v.mp4"), settings));
  EXPECT_EQ(ReadFileBytes(folder.Path() / "v.mp4"), FakeVideoBytes(id, 300000));
}

TEST_F(ResourceDownloadTest, UntrustedCertificateIsRefused) {
  DownloadSettings untrusted = settings;
  untrusted.trustedCertificatePem.clear();
  EXPECT_FALSE(DownloadToFile(service.PlayUrl(author.works[0].awemeId), Target("v.mp4"), untrusted));
  EXPECT_EQ(ReadFileBytes(folder.Path() / "v.mp4"), "");
}

}  // namespace
