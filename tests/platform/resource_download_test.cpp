// The whole-resource download against a loopback server: when its stall time starts, and
// what one round of downloads leaves to the next.

#include "app/platform/resource_download.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/http/recording_server.h"
#include "tests/support/sandbox.h"

namespace {

using namespace std::chrono_literals;

class ResourceDownloadTest : public Sandbox {};

// Connection requests dropped until the server lets them in make the connection seconds
// late, past the stall time, yet within the connect time-out: the stall time counts from
// the connection, so the video still arrives.
TEST_F(ResourceDownloadTest, StallTimeCountsFromTheConnection) {
  RecordingServer late(false, 1500ms);
  late.SetResponder([](const std::string&) { return AnswerWith("video bytes"); });
  DownloadSettings settings;
  settings.connectTimeoutMilliseconds = 10000;
  settings.stallTimeoutSeconds = 1;
  const DownloadOutcome outcome =
      DownloadToFile({late.BaseUrl() + "/v.mp4"}, {}, PathOf("v.mp4"), settings);
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(ReadFile(PathOf("v.mp4")), "video bytes");
}

// A server silent on a kept connection before any answer: the transfer stalled there, it
// did not fail to connect.
TEST_F(ResourceDownloadTest, SilenceOnAKeptConnectionIsAStall) {
  RecordingServer server;
  server.SetResponder([](const std::string& request) {
    CannedAnswer answer = AnswerWith("video");
    answer.stallAfter = request.rfind("GET /silent", 0) == 0;
    if (answer.stallAfter) answer.bytes.clear();
    return answer;
  });
  DownloadSettings settings;
  settings.stallTimeoutSeconds = 1;
  ASSERT_TRUE(DownloadToFile({server.BaseUrl() + "/first"}, {}, PathOf("first.mp4"), settings).ok);
  const DownloadOutcome silent =
      DownloadToFile({server.BaseUrl() + "/silent"}, {}, PathOf("silent.mp4"), settings);
  ASSERT_EQ(silent.attempts.size(), 1u);
  EXPECT_EQ(silent.attempts[0].failure, DownloadFailure::Stalled);
  EXPECT_EQ(server.ConnectionsAccepted(), 1) << "the kept connection went silent";
}

// Every transfer slot keeps its handle, and with it its connection: a second round of as
// many downloads at once opens no connection of its own.
TEST_F(ResourceDownloadTest, EverySlotKeepsItsConnectionForTheNextRound) {
  std::mutex mutex;
  std::condition_variable arrived;
  int asked = 0;
  RecordingServer server;
  // Each answer waits until the whole round has asked, so the round's downloads overlap.
  server.SetResponder([&](const std::string&) {
    std::unique_lock lock(mutex);
    const int roundEnd = (asked / kConcurrentDownloads + 1) * kConcurrentDownloads;
    ++asked;
    arrived.notify_all();
    arrived.wait_for(lock, 10s, [&] { return asked >= roundEnd; });
    return AnswerWith("video");
  });
  std::atomic<int> whole{0};
  for (int round = 0; round < 2; ++round) {
    std::vector<std::thread> downloads;
    for (int i = 0; i < kConcurrentDownloads; ++i) {
      downloads.emplace_back([&, round, i] {
        const Text path = PathOf(std::to_string(round) + "-" + std::to_string(i) + ".mp4");
        if (DownloadToFile(server.BaseUrl() + "/v.mp4", path)) ++whole;
      });
    }
    for (std::thread& download : downloads) download.join();
    EXPECT_EQ(server.ConnectionsAccepted(), kConcurrentDownloads) << "round " << round;
  }
  EXPECT_EQ(whole.load(), 2 * kConcurrentDownloads);
}

}  // namespace
