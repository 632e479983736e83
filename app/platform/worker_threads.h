#pragma once
// Threads, pauses and the end of the process.

#include <chrono>
#include <functional>

// Starts routine on a new detached thread; nobody ever joins it.
void StartDetached(std::function<void()> routine);

// Waits until every routine started with StartDetached has returned and released what it
// captured, at most timeout; true when none runs any more. The product never waits for its
// workers; a test must, before the objects its workers use go away.
bool WaitForDetachedWorkers(std::chrono::milliseconds timeout);

// Waits on the calling thread; the window thread is never paused.
void PauseMilliseconds(int milliseconds);
// Waits until milliseconds have passed since start: what the caller did since counts
// within the pause.
void PauseMillisecondsSince(std::chrono::steady_clock::time_point start, int milliseconds);

// Ends the process at once with exitCode, whatever threads still run. Nothing is released
// or flushed: every file the tool writes is replaced atomically, so none is left torn.
[[noreturn]] void EndProcess(int exitCode);
