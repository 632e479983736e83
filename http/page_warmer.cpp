#include "http/page_warmer.h"

#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <system_error>

namespace {

#ifdef MADV_POPULATE_WRITE
constexpr int kPopulateWrite = MADV_POPULATE_WRITE;
#else
constexpr int kPopulateWrite = 23;  // Linux 5.14 and later
#endif

// Mapped per claim: small enough that Stop waits little, large enough to cost little per
// request to the kernel.
constexpr uintptr_t kStepBytes = uintptr_t{1} << 20;

}  // namespace

void PageWarmer::Start(void* data, size_t size) {
  Stop();
  data_ = end_ = 0;
  unclaimed_.store(0);
  if (data == nullptr || size < kMinimumBytes) return;
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto first = reinterpret_cast<uintptr_t>(data);
  // Whole pages inside the range only: the pages at its ends may hold other allocations.
  const uintptr_t begin = (first + page - 1) / page * page;
  const uintptr_t end = (first + size) / page * page;
  if (begin >= end) return;
  data_ = first;
  end_ = end;
  unclaimed_.store(begin);
  reached_.store(begin);
  stop_.store(false);
  try {
    helper_ = std::thread([this] {
      // Only on a core nobody else wants: the transfer must never wait for the helper.
      sched_param idle{};
      pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
      while (!stop_.load(std::memory_order_relaxed)) {
        const uintptr_t limit = reached_.load(std::memory_order_relaxed) + kMaxAheadBytes;
        if (unclaimed_.load(std::memory_order_relaxed) >= limit) {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } else if (!MapNext()) {
          return;
        }
      }
    });
  } catch (const std::system_error&) {
    // No thread to spare: the receiver maps ahead alone.
  }
}

void PageWarmer::Reach(size_t end) {
  const uintptr_t needed = data_ + end;
  if (needed > reached_.load(std::memory_order_relaxed)) {
    reached_.store(needed, std::memory_order_relaxed);
  }
  for (;;) {
    const uintptr_t unclaimed = unclaimed_.load(std::memory_order_relaxed);
    if (unclaimed >= needed || unclaimed >= end_ || !MapNext()) return;
  }
}

bool PageWarmer::MapNext() {
  const uintptr_t at = unclaimed_.fetch_add(kStepBytes, std::memory_order_relaxed);
  if (at >= end_) return false;
  const uintptr_t step = end_ - at < kStepBytes ? end_ - at : kStepBytes;
  if (madvise(reinterpret_cast<void*>(at), step, kPopulateWrite) != 0) {
    unclaimed_.store(end_);  // the kernel cannot: leave the pages to their faults
    return false;
  }
  return true;
}

void PageWarmer::Stop() {
  stop_.store(true);
  if (helper_.joinable()) helper_.join();
  unclaimed_.store(end_);  // nothing left to map: Reach is free from now on
}
