/*
 * Wraps the standard library to start detached threads, to sleep, and to end the process through
 * std::_Exit, which runs no atexit handlers or static destructors.
 */
#include "app/worker_threads.h"

#include <chrono>
#include <cstdlib>
#include <thread>

void StartDetached(std::function<void()> routine) {
  std::thread(std::move(routine)).detach();
}

void PauseMilliseconds(int milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void EndProcess(int exitCode) { std::_Exit(exitCode); }
