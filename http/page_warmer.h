#pragma once
// Makes the pages of a large, freshly reserved buffer ready on another thread while the
// transfer fills it from the front. The first write to each page of a new buffer costs a
// page fault; for a body of hundreds of megabytes those faults cost as much as the
// transfer itself when they are taken one by one on the receiving thread.
//
// The warming only asks the kernel to map the pages (it never writes to the buffer), so
// the receiving thread may write anywhere at any time. Where the kernel cannot do that,
// nothing happens and the receiver takes the faults itself, as without the warmer.

#include <atomic>
#include <cstddef>
#include <thread>

class PageWarmer {
 public:
  // Buffers below this are not worth a thread.
  static constexpr size_t kMinimumBytes = size_t{32} << 20;

  PageWarmer() = default;
  ~PageWarmer() { Stop(); }
  PageWarmer(const PageWarmer&) = delete;
  PageWarmer& operator=(const PageWarmer&) = delete;

  // Starts warming [data, data + size) from the front; does nothing for small buffers.
  // The range must stay allocated until Stop returns.
  void Start(void* data, size_t size);
  // Ends the warming and waits for it; safe to call at any time, and more than once.
  void Stop();

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};
