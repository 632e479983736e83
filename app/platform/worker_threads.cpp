/*
 * Tracks detached worker threads in one shared count so that a test can wait for them, and wraps
 * pauses and the immediate end of the process. StartDetached raises the count before the thread
 * exists and lowers it once the routine and what it captured are gone, notifying at zero.
 * WaitForDetachedWorkers sleeps on that same condition variable. The counter lives in a heap
 * object that is never freed, so workers ending late still find it.
 */
#include "app/platform/worker_threads.h"

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

struct RunningWorkers {
  std::mutex mutex;
  std::condition_variable ended;
  int count = 0;
};

// Never destroyed: workers may still end after main has returned.
RunningWorkers& Running() {
  static RunningWorkers* running = new RunningWorkers();
  return *running;
}

}  // namespace

void StartDetached(std::function<void()> routine) {
  RunningWorkers& running = Running();
  {
    std::lock_guard lock(running.mutex);
    // The count rises before the thread starts, so a waiter can never see zero while a worker is
    // still being launched.
    ++running.count;
  }
  try {
    std::thread([&running, routine = std::move(routine)]() mutable {
      routine();
      // What the routine captured goes before the worker counts as ended.
      routine = nullptr;
      std::lock_guard lock(running.mutex);
      if (--running.count == 0) running.ended.notify_all();
    }).detach();
  } catch (...) {
    std::lock_guard lock(running.mutex);
    if (--running.count == 0) running.ended.notify_all();
    throw;
  }
}

bool WaitForDetachedWorkers(std::chrono::milliseconds timeout) {
  RunningWorkers& running = Running();
  std::unique_lock lock(running.mutex);
  // With the predicate, spurious wakeups are ignored, and the call returns true at once when the
  // count is already zero.
  return running.ended.wait_for(lock, timeout, [&] { return running.count == 0; });
}

void PauseMilliseconds(int milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void PauseMillisecondsSince(std::chrono::steady_clock::time_point start, int milliseconds) {
  if (milliseconds > 0) {
    // A deadline already past returns at once: start + 500 ms, with 700 ms gone, does not pause at
    // all.
    std::this_thread::sleep_until(start + std::chrono::milliseconds(milliseconds));
  }
}

// std::_Exit runs no atexit handlers and no static destructors.
void EndProcess(int exitCode) { std::_Exit(exitCode); }
