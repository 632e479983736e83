// The whole-resource download: a complete video or an empty file, never a part of one.

#include "app/platform/resource_download.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "app/desktop/download_progress.h"
#include "app/saving/work_download.h"
#include "app/saving/work_plan.h"

#include "fields/local_utf8.h"
#include "tests/support/fake_douyin_service.h"
#include "tests/support/scratch_folder.h"

namespace {

class ResourceDownloadTest : public ::testing::Test {
 protected:
  // The tests use works[0] to works[2] and expect each video to be FakeVideoBytes(id, 300000).
  ResourceDownloadTest() : author(MakeFakeAuthor(2, "下载测试", 3, 300000)) {
    service.AddAuthor(author);
    // Short timeouts keep the failing cases fast. With a one-second stall timeout, the Stall fault
    // ends well inside the ten-second bound checked below.
    settings.connectTimeoutMilliseconds = 2000;
    settings.stallTimeoutSeconds = 1;
    // Only the fake service's certificate is trusted; UntrustedCertificateIsRefused clears it.
    settings.trustedCertificatePem = service.CertificatePem();
  }
  // Paths are built in UTF-8 and converted to the local encoding the download functions take.
  Text Target(const std::string& name) const { return Utf8ToLocal((folder.Path() / name).string()); }
  // A row's download of a work without pictures, numbered number: "<number>、视频.mp4".
  DownloadOutcome RowVideo(const std::string& number, const std::vector<std::string>& urls,
                           DownloadProgressRegistry* registry, int row) {
    // An empty work id and no pictures give a plan with the video as its only part. Part index {0}
    // therefore selects it, and front() is its outcome.
    const WorkPlan plan = PlanWork(Utf8ToLocal(folder.Utf8()), number, Utf8ToLocal("视频"), "",
                                   std::vector<Text>(urls.begin(), urls.end()));
    // The registry and row are passed through, so the row's progress entry lives in that registry
    // for the whole download.
    return DownloadWorkParts(plan, {0}, {}, settings, registry, row).front();
  }

  FakeDouyinService service;
  FakeAuthor author;
  ScratchFolder folder;
  DownloadSettings settings;
};

TEST_F(ResourceDownloadTest, WholeVideoArrivesThroughTheRedirect) {
  const std::string& id = author.works[0].awemeId;
  // PlayUrl is the service's play address, which the test name says answers through a redirect
  // before the bytes.
  ASSERT_TRUE(DownloadToFile(service.PlayUrl(id), Target("1、视频.mp4"), settings));
  EXPECT_EQ(ReadFileBytes(folder.Path() / "1、视频.mp4"), FakeVideoBytes(id, 300000));
  // Only the finished file may remain in the folder, so whatever the transfer wrote along the way
  // is gone.
  EXPECT_EQ(folder.Files(), std::vector<std::string>{"1、视频.mp4"}) << "no temporary file left";
}

TEST_F(ResourceDownloadTest, FailedTransferLeavesAnEmptyFile) {
  const std::string& id = author.works[1].awemeId;
  // Four ways a transfer can go wrong: an error status, a body cut off, a stalled body, and an
  // empty body.
  const FakeFault faults[] = {FakeFault::ErrorStatus, FakeFault::CutMidBody, FakeFault::Stall,
                              FakeFault::EmptyBody};
  for (FakeFault fault : faults) {
    // A fresh fault rule for this video is set at the start of every pass.
    service.Fail({FakeRoute::Video, fault, id, 1, 404});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(DownloadToFile(service.PlayUrl(id), Target("v.mp4"), settings)) << int(fault);
    // A stall must end through the stall timeout rather than hang the call.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    // What a broken transfer received is kept beside it, never under its name.
    std::vector<std::string> files = folder.Files();
    // Only CutMidBody and Stall deliver some bytes. These bytes end up in a second file, while
    // ErrorStatus and EmptyBody leave only the empty target.
    const bool kept = fault == FakeFault::CutMidBody || fault == FakeFault::Stall;
    ASSERT_EQ(files.size(), kept ? 2u : 1u) << int(fault);
    // Among the two files, the test expects the target's name last.
    EXPECT_EQ(files.back(), "v.mp4");
    EXPECT_EQ(ReadFileBytes(folder.Path() / "v.mp4"), "") << int(fault);
    // Everything is removed so the next fault's file count starts from zero.
    for (const std::string& file : files) std::filesystem::remove(folder.Path() / file);
  }
}

TEST_F(ResourceDownloadTest, UnreachableOrForeignAddressesGiveEmptyFile) {
  // The URLs are an empty string, a file URL, a loopback port other than the service's, and an
  // unknown path on the service itself. Each must fail and still leave an empty file.
  const std::string urls[] = {"", "file:///etc/hostname", "https://127.0.0.1:1/x.mp4",
                              "https://127.0.0.1:" + std::to_string(service.Port()) + "/tos/cn/unknown.mp4"};
  for (const std::string& url : urls) {
    EXPECT_FALSE(DownloadToFile(url, Target("v.mp4"), settings)) << url;
    EXPECT_EQ(ReadFileBytes(folder.Path() / "v.mp4"), "") << url;
    std::filesystem::remove(folder.Path() / "v.mp4");
  }
}

// Unlike the failures above, a target that cannot be created leaves nothing at all, neither the
// file nor a leftover beside it.
TEST_F(ResourceDownloadTest, UnwritablePlaceLeavesNoFile) {
  EXPECT_FALSE(DownloadToFile(service.PlayUrl(author.works[0].awemeId),
                              Target("missing-folder/v.mp4"), settings));
  EXPECT_FALSE(DownloadToFile(service.PlayUrl(author.works[0].awemeId), "", settings));
  EXPECT_TRUE(folder.Files().empty());
}

TEST_F(ResourceDownloadTest, SecondWriteToTheSamePathFailsWhileTheFirstRuns) {
  const std::string& id = author.works[2].awemeId;
  // The stall keeps the first download busy long enough for the second call to meet it.
  service.Fail({FakeRoute::Video, FakeFault::Stall, id, 1});
  settings.stallTimeoutSeconds = 2;
  // first starts as true, so only the thread's own result can make the later EXPECT_FALSE pass.
  bool first = true;
  std::thread running([&] { first = DownloadToFile(service.PlayUrl(id), Target("v.mp4"), settings); });
  while (service.CountRequests(FakeRoute::Video) < 2) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(DownloadToFile(service.PlayUrl(id), Target("v.mp4"), settings));
  // The count staying at two shows that the second call was refused before it sent any request.
  EXPECT_EQ(service.CountRequests(FakeRoute::Video), 2) << "the second write asked for nothing";
  running.join();
  EXPECT_FALSE(first);
  // Once the first download has ended, the same path can be written again and receives the whole
  // video.
  EXPECT_TRUE(DownloadToFile(service.PlayUrl(id), Target("v.mp4"), settings));
  EXPECT_EQ(ReadFileBytes(folder.Path() / "v.mp4"), FakeVideoBytes(id, 300000));
}

TEST_F(ResourceDownloadTest, UntrustedCertificateIsRefused) {
  // A copy, so the fixture's settings stay trusted for the other tests.
  DownloadSettings untrusted = settings;
  untrusted.trustedCertificatePem.clear();
  EXPECT_FALSE(DownloadToFile(service.PlayUrl(author.works[0].awemeId), Target("v.mp4"), untrusted));
  EXPECT_EQ(ReadFileBytes(folder.Path() / "v.mp4"), "");
}

// What a progress listener hears, with when it heard it.
struct Heard {
  std::int64_t received;
  std::int64_t total;
  std::chrono::steady_clock::time_point at;
};

TEST_F(ResourceDownloadTest, ProgressIsToldAFewTimesASecondAndChangesNothingWritten) {
  struct Case {
    bool announced;
    std::int64_t total;  // what the listener hears once the body flows
  };
  // When the length is announced, the listener ends up hearing 300000 as the total; when it is
  // not, -1, which means unknown.
  for (const Case c : {Case{true, 300000}, Case{false, -1}}) {
    service.SetVideoLengthAnnounced(c.announced);
    service.SetVideoRate(400000);  // about 0.75 s for the video
    const std::string& id = author.works[0].awemeId;
    std::vector<Heard> heard;
    ASSERT_TRUE(DownloadToFile(service.PlayUrl(id), Target("v.mp4"), settings,
                               [&](std::int64_t received, std::int64_t total) {
                                 // The listener only records. The file's bytes are compared below,
                                 // to show that reporting changed nothing written.
                                 heard.push_back({received, total, std::chrono::steady_clock::now()});
                               }))
        << c.announced;
    EXPECT_EQ(ReadFileBytes(folder.Path() / "v.mp4"), FakeVideoBytes(id, 300000));
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"v.mp4"});
    std::filesystem::remove(folder.Path() / "v.mp4");

    ASSERT_GE(heard.size(), 2u) << c.announced;
    EXPECT_EQ(heard.back().total, c.total);
    EXPECT_GT(heard.back().received, 0);
    EXPECT_LE(heard.back().received, 300000);
    // -1 is the only non-positive total allowed. A zero or negative length would otherwise reach
    // listeners.
    for (size_t i = 1; i < heard.size(); ++i) {
      EXPECT_TRUE(heard[i].total == -1 || heard[i].total > 0);
      // Between two reports of the same length lies the throttle's interval: a listener is
      // never flooded, however small the pieces of the body.
      if (heard[i].total == heard[i - 1].total) {
        // Reports with the same total must be at least one interval apart, less a five-millisecond
        // allowance, and received must never fall between them.
        EXPECT_GE(heard[i].at - heard[i - 1].at,
                  std::chrono::milliseconds(kProgressIntervalMilliseconds - 5))
            << i;
        EXPECT_GE(heard[i].received, heard[i - 1].received) << i;
      }
    }
  }
}

TEST_F(ResourceDownloadTest, RowDownloadKeepsItsProgressInTheRegistryUntilItEnds) {
  service.SetVideoRate(600000);
  DownloadProgressRegistry registry;
  std::mutex mutex;
  std::vector<std::optional<DownloadProgress>> seen;
  // The listener is told only a row number. Find returns the row's entry, or nothing once the row
  // has ended, and the lock guards seen, which the checks below also read.
  registry.SetListener([&](int row) {
    std::lock_guard lock(mutex);
    EXPECT_EQ(row, 5);
    seen.push_back(registry.Find(row));
  });
  const std::string& id = author.works[1].awemeId;
  // Row 5 saves "6、视频.mp4"; the number names the file and the row keys the registry.
  EXPECT_TRUE(RowVideo("6", {service.PlayUrl(id)}, &registry, 5).ok);
  EXPECT_EQ(ReadFileBytes(folder.Path() / "6、视频.mp4"), FakeVideoBytes(id, 300000));
  EXPECT_EQ(registry.Count(), 0);
  ASSERT_GE(seen.size(), 3u);
  // The first report has received 0, so the row appears before any byte arrives.
  EXPECT_EQ(seen.front()->received, 0) << "shown from the start";
  EXPECT_FALSE(seen.back().has_value()) << "gone at the end";
  // The report before the removal carries the announced 300000.
  EXPECT_EQ(seen[seen.size() - 2]->total, 300000);

  // A failed download ends its row the same way.
  service.Fail({FakeRoute::Video, FakeFault::CutMidBody, id, 1});
  // The failure reuses row 5 and must still remove its entry.
  EXPECT_FALSE(RowVideo("7", {service.PlayUrl(id)}, &registry, 5).ok);
  EXPECT_EQ(registry.Count(), 0);

  // A series of addresses is one download of the row: shown from its first address to the
  // end of the one that gave the video, never gone in between.
  {
    std::lock_guard lock(mutex);
    seen.clear();
  }
  service.Fail({FakeRoute::Video, FakeFault::CutMidBody, id, 1});
  const DownloadOutcome outcome =
      RowVideo("8", service.PlayUrls(id), &registry, 5);
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.mirror, 1);
  std::lock_guard lock(mutex);
  ASSERT_GE(seen.size(), 2u);
  // Every report but the last has a value, so the row never disappears between one address failing
  // and the next starting.
  for (size_t i = 0; i + 1 < seen.size(); ++i) EXPECT_TRUE(seen[i].has_value()) << i;
  EXPECT_FALSE(seen.back().has_value());
}

TEST_F(ResourceDownloadTest, PostIsOneRowDownloadWhoseBarSumsItsParts) {
  FakeWork& post = author.works[2];
  MakeFakeImagePost(post, 3, 1, 100000);  // two pictures, a live photo between them
  // The author is added again after MakeFakeImagePost changes the work.
  service.AddAuthor(author);
  service.SetVideoRate(800000);
  const std::vector<std::string> play = service.PlayUrls(post.awemeId);
  const WorkPlan plan = PlanWork(Utf8ToLocal(folder.Utf8()), "3", Utf8ToLocal("图文"), post.awemeId,
                                 std::vector<Text>(play.begin(), play.end()),
                                 ImagePostOf(service, post));
  // The expected total adds the video, the live photo's moving part and the three pictures: five
  // parts, matching the five outcomes below.
  std::int64_t bytes = static_cast<std::int64_t>(post.videoSize + post.pictures[1].movingSize);
  for (size_t k = 0; k < 3; ++k) bytes += static_cast<std::int64_t>(FakePictureBytesOf(post, k).size());

  DownloadProgressRegistry registry;
  std::mutex mutex;
  std::vector<std::optional<DownloadProgress>> seen;
  registry.SetListener([&](int row) {
    std::lock_guard lock(mutex);
    seen.push_back(registry.Find(row));
  });
  const std::vector<DownloadOutcome> outcomes =
      DownloadWorkParts(plan, MissingParts(plan), {}, settings, &registry, 4);
  ASSERT_EQ(outcomes.size(), 5u);
  for (const DownloadOutcome& outcome : outcomes) EXPECT_TRUE(outcome.ok);
  EXPECT_TRUE(WorkComplete(plan));

  // One entry from the first part's start to the last one's end; its bytes only grow, and
  // its length, once known, is that of every part together.
  std::lock_guard lock(mutex);
  ASSERT_GE(seen.size(), 6u);
  // The entry first shows waiting.
  EXPECT_TRUE(seen.front()->waiting);
  EXPECT_FALSE(seen.back().has_value());
  for (size_t i = 0; i + 1 < seen.size(); ++i) {
    ASSERT_TRUE(seen[i].has_value()) << i;
    if (i > 0) {
      EXPECT_GE(seen[i]->received, seen[i - 1]->received) << i;
    }
    // Whenever the length is known, it must be the whole post's byte total, never a single part's.
    if (seen[i]->LengthKnown()) {
      EXPECT_EQ(seen[i]->total, bytes) << i;
    }
  }
  EXPECT_TRUE(seen[seen.size() - 2]->LengthKnown()) << "known once the last part began";
  // Some report before the end must show bytes with no known length. The bar cannot reach full
  // until the last part's length is added.
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end() - 1, [](const auto& p) {
    return p->received > 0 && !p->LengthKnown();
  })) << "unknown while parts are still to come: the bar never fills before the last";
}

// More downloads than transfer slots: those beyond the slots wait, and say so, until a
// transfer ends; none shows progress before its turn, and every video still arrives whole.
TEST_F(ResourceDownloadTest, DownloadsBeyondTheSlotsWaitTheirTurn) {
  // Three more downloads than slots, so exactly three must wait.
  const int downloads = kConcurrentDownloads + 3;
  service.SetVideoRate(150000);  // two seconds a video
  DownloadProgressRegistry registry;
  std::atomic<bool> progressWhileWaiting{false};
  std::mutex mutex;
  std::set<int> everWaited;
  // The listener keeps every row ever seen waiting and raises a flag if a waiting entry ever
  // carries bytes.
  registry.SetListener([&](int row) {
    const std::optional<DownloadProgress> p = registry.Find(row);
    if (!p) return;
    std::lock_guard lock(mutex);
    if (p->waiting) everWaited.insert(row);
    if (p->waiting && p->received > 0) progressWhileWaiting = true;
  });
  const std::string& id = author.works[2].awemeId;
  std::vector<std::thread> workers;
  std::atomic<int> whole{0};
  for (int row = 0; row < downloads; ++row) {
    // Each worker saves the same video into its own file, named by its row, as its own registry
    // row.
    workers.emplace_back([&, row] {
      if (RowVideo(std::to_string(row), {service.PlayUrl(id)}, &registry, row).ok) ++whole;
    });
  }
  // Once every download has begun: as many run as there are slots, the rest wait.
  int running = 0;
  int waiting = 0;
  // Polls at most 500 times, 10 ms apart, about five seconds, until the counts match the slots.
  for (int i = 0; i < 500; ++i) {
    running = waiting = 0;
    for (int row = 0; row < downloads; ++row) {
      const std::optional<DownloadProgress> p = registry.Find(row);
      // Rows not yet in the registry count as neither.
      if (p) ++(p->waiting ? waiting : running);
    }
    if (running == kConcurrentDownloads && waiting == downloads - kConcurrentDownloads) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(running, kConcurrentDownloads);
  EXPECT_EQ(waiting, downloads - kConcurrentDownloads);
  for (std::thread& worker : workers) worker.join();
  EXPECT_EQ(whole.load(), downloads);
  EXPECT_EQ(registry.Count(), 0);
  EXPECT_FALSE(progressWhileWaiting.load());
  std::lock_guard lock(mutex);
  // Every row, including those that got a slot at once, reports waiting before its transfer
  // starts.
  EXPECT_EQ(everWaited.size(), static_cast<size_t>(downloads)) << "each waits until its turn";
}

}  // namespace
