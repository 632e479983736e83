#include "http/page_warmer.h"

#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <system_error>

namespace {

#ifdef MADV_POPULATE_WRITE
constexpr int kPopulateWrite = MADV_POPULATE_WRITE;
#else
constexpr int kPopulateWrite = 23;  // Linux 5.14 and later
#endif

// Pages mapped per request: small enough that Stop is quick, large enough to cost
// little per call.
constexpr size_t kStepBytes = size_t{1} << 20;

void Warm(uintptr_t begin, uintptr_t end, const std::atomic<bool>& stop) {
  // Only on a core nobody else wants: the transfer itself must never wait for the warmer.
  sched_param idle{};
  pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
  for (uintptr_t at = begin; at < end && !stop.load(std::memory_order_relaxed);) {
    const size_t step = end - at < kStepBytes ? end - at : kStepBytes;
    if (madvise(reinterpret_cast<void*>(at), step, kPopulateWrite) != 0) return;
    at += step;
  }
}

}  // namespace

void PageWarmer::Start(void* data, size_t size) {
  Stop();
  if (data == nullptr || size < kMinimumBytes) return;
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto first = reinterpret_cast<uintptr_t>(data);
  // Whole pages inside the range only: the pages at its ends may hold other allocations.
  const uintptr_t begin = (first + page - 1) / page * page;
  const uintptr_t end = (first + size) / page * page;
  if (begin >= end) return;
  stop_.store(false);
  try {
    thread_ = std::thread(Warm, begin, end, std::cref(stop_));
  } catch (const std::system_error&) {
    // No thread to spare: the receiver takes the faults itself.
  }
}

void PageWarmer::Stop() {
  stop_.store(true);
  if (thread_.joinable()) thread_.join();
}
