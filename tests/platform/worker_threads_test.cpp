#include "app/platform/worker_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

TEST(WorkerThreadsTest, WaitEndsWhenEveryWorkerHasReleasedWhatItHeld) {
  auto held = std::make_shared<int>(7);
  std::weak_ptr<int> watch = held;
  std::atomic<bool> go{false};
  for (int i = 0; i < 8; ++i) {
    StartDetached([held, &go] {
      while (!go) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
  }
  held.reset();
  // Workers blocked: the wait gives up and says so.
  EXPECT_FALSE(WaitForDetachedWorkers(std::chrono::milliseconds(20)));
  EXPECT_FALSE(watch.expired());
  go = true;
  ASSERT_TRUE(WaitForDetachedWorkers(std::chrono::seconds(30)));
  // Nothing a worker captured outlives the wait: a test may destroy its objects now.
  EXPECT_TRUE(watch.expired());
  EXPECT_TRUE(WaitForDetachedWorkers(std::chrono::milliseconds(0)));
}

}  // namespace
