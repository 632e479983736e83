#pragma once
// Gets the pages of a large, freshly reserved buffer mapped before the transfer that
// fills it from the front writes to them. The first write to each page of a new buffer
// costs a page fault; for a body of hundreds of megabytes those faults, taken one by one
// on the receiving thread, cost as much as the transfer itself.
//
// The buffer is mapped a megabyte at a time, each megabyte by whoever claims it first: a
// helper thread that runs only on an otherwise idle core, running ahead from the front,
// and the receiver itself when it reaches a megabyte nobody has claimed yet (one request
// to the kernel per megabyte instead of a fault per page). Mapping never writes to the
// buffer, so the receiver may write anywhere at any time. The helper stays at most
// kMaxAheadBytes ahead of the receiver: a server that announces a huge body and sends
// little makes us hold little more memory than it sent. Where the kernel cannot map
// ahead, nothing happens and the receiver takes the faults as without the warmer.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>

class PageWarmer {
 public:
  // Buffers below this are not worth a thread.
  static constexpr size_t kMinimumBytes = size_t{32} << 20;
  static constexpr size_t kMaxAheadBytes = size_t{64} << 20;

  PageWarmer() = default;
  ~PageWarmer() { Stop(); }
  PageWarmer(const PageWarmer&) = delete;
  PageWarmer& operator=(const PageWarmer&) = delete;

  // Starts warming [data, data + size); does nothing for small buffers. The range must
  // stay allocated until Stop returns.
  void Start(void* data, size_t size);
  // The receiver is about to write up to data + end: maps what nobody has claimed below it.
  void Reach(size_t end);
  // Ends the warming and waits for the helper; safe to call at any time, more than once.
  void Stop();

 private:
  // Claims the next unclaimed megabyte and maps it; false when none is left.
  bool MapNext();

  uintptr_t data_ = 0;
  uintptr_t end_ = 0;                  // the end of the whole pages inside the range
  std::atomic<uintptr_t> unclaimed_{0};  // where the first unclaimed megabyte starts
  std::atomic<uintptr_t> reached_{0};    // how far the receiver has asked for
  std::atomic<bool> stop_{false};
  std::thread helper_;
};
