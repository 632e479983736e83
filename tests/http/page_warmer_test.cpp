#include "http/page_warmer.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <memory>
#include <vector>

namespace {

// The warmer only maps pages: whatever the receiver writes while the helper runs, before
// or behind it, and whatever it maps itself on the way, stays exactly as written.
TEST(PageWarmerTest, WritesWhileWarmingStayExact) {
  constexpr size_t kSize = (size_t{96} << 20) + 123;  // neither end on a page boundary
  std::unique_ptr<unsigned char[]> buffer(new unsigned char[kSize]);
  std::memset(buffer.get(), 0x5A, 4096);  // written before the warming starts
  PageWarmer warmer;
  warmer.Start(buffer.get(), kSize);
  for (size_t at = 4096; at < kSize; at += 1000) {
    const size_t n = std::min<size_t>(1000, kSize - at);
    if (at % 3000 == 1096) warmer.Reach(at + n);  // as the receiver does before writing
    for (size_t i = 0; i < n; ++i) buffer[at + i] = static_cast<unsigned char>((at + i) % 251);
  }
  warmer.Stop();
  for (size_t i = 0; i < 4096; ++i) ASSERT_EQ(buffer[i], 0x5A) << i;
  for (size_t i = 4096; i < kSize; ++i) ASSERT_EQ(buffer[i], (i % 251)) << i;
}

size_t ResidentPages(void* data, size_t size) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> states((size + page - 1) / page);
  if (mincore(data, size, states.data()) != 0) return 0;
  size_t resident = 0;
  for (const unsigned char state : states) resident += state & 1;
  return resident;
}

constexpr size_t kMappingBytes = PageWarmer::kMaxAheadBytes;

// Fresh, never written pages; null when this kernel cannot map pages ahead.
void* FreshMapping(size_t size = kMappingBytes) {
  void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (data == MAP_FAILED) return nullptr;
#ifdef MADV_POPULATE_WRITE
  if (madvise(static_cast<char*>(data) + size - 4096, 4096, MADV_POPULATE_WRITE) == 0) {
    return data;
  }
#endif
  munmap(data, size);
  return nullptr;
}

// Waits until at least `pages` of the range are resident, or a generous deadline passes.
size_t WaitForResident(void* data, size_t size, size_t pages) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  size_t resident = ResidentPages(data, size);
  while (resident < pages && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    resident = ResidentPages(data, size);
  }
  return resident;
}

// The point of the warmer: the pages of a fresh buffer become present without a write,
// by the helper alone or by the receiver's own reach.
TEST(PageWarmerTest, MapsFreshPagesWithoutWriting) {
  const size_t pages = kMappingBytes / static_cast<size_t>(sysconf(_SC_PAGESIZE));
  for (const bool receiverReaches : {false, true}) {
    SCOPED_TRACE(receiverReaches ? "receiver reaches half" : "helper alone");
    void* data = FreshMapping();
    if (data == nullptr) GTEST_SKIP() << "this kernel cannot map pages ahead (Linux 5.14+ can)";
    ASSERT_LT(ResidentPages(data, kMappingBytes), pages / 2);
    PageWarmer warmer;
    warmer.Start(data, kMappingBytes);
    if (receiverReaches) {
      warmer.Reach(kMappingBytes / 2);
      warmer.Stop();  // waits for any megabyte the helper was still mapping
      EXPECT_EQ(ResidentPages(data, kMappingBytes / 2), pages / 2);
      warmer.Reach(kMappingBytes);  // after Stop: returns without mapping
    } else {
      WaitForResident(data, kMappingBytes, pages);
      warmer.Stop();
      EXPECT_EQ(ResidentPages(data, kMappingBytes), pages);
    }
    EXPECT_EQ(static_cast<unsigned char*>(data)[kMappingBytes / 4], 0);  // still zeros
    munmap(data, kMappingBytes);
  }
}

// An answer that announces far more than it sends must not make us hold the whole
// announcement: the helper waits once it is the bound ahead of the receiver.
TEST(PageWarmerTest, HelperStaysTheBoundAheadOfTheReceiver) {
  constexpr size_t kSize = PageWarmer::kMaxAheadBytes * 4;
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t bound = PageWarmer::kMaxAheadBytes / page;
  void* data = FreshMapping(kSize);
  if (data == nullptr) GTEST_SKIP() << "this kernel cannot map pages ahead (Linux 5.14+ can)";
  PageWarmer warmer;
  warmer.Start(data, kSize);
  EXPECT_GE(WaitForResident(data, kSize, bound), bound);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_LE(ResidentPages(data, kSize), bound + 1);  // +1: the probe page at the end

  warmer.Reach(kSize / 4 + 1);  // the receiver moves on: the helper follows
  EXPECT_GE(WaitForResident(data, kSize, 2 * bound), 2 * bound);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_LE(ResidentPages(data, kSize), 2 * bound + 256 + 1);  // the megabyte it was in
  warmer.Stop();
  munmap(data, kSize);
}

TEST(PageWarmerTest, StartsStopsAndRestartsSafely) {
  PageWarmer warmer;
  warmer.Stop();  // before any start
  std::vector<unsigned char> small(1 << 20, 1);
  warmer.Start(small.data(), small.size());  // too small to be worth a thread
  warmer.Start(nullptr, size_t{1} << 30);
  warmer.Stop();

  std::vector<unsigned char> big;
  big.reserve(PageWarmer::kMinimumBytes * 2);
  warmer.Start(big.data(), big.capacity());
  warmer.Start(big.data(), big.capacity());  // a second start ends the first
  warmer.Stop();
  warmer.Stop();
  big.assign(big.capacity(), 7);  // the whole reserve is still usable
  EXPECT_EQ(big.back(), 7);
  // Destroyed while running: the destructor waits for the warming to end.
  auto running = std::make_unique<PageWarmer>();
  running->Start(big.data(), big.size());
  running.reset();
  EXPECT_EQ(big.front(), 7);
}

}  // namespace
