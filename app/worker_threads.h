#pragma once
// Threads, pauses and the end of the process.

#include <functional>

// Starts routine on a new detached thread; nobody ever joins it.
void StartDetached(std::function<void()> routine);

// Waits on the calling thread; the window thread is never paused.
void PauseMilliseconds(int milliseconds);

// Ends the process at once with exitCode, whatever threads still run. Nothing is released
// or flushed: every file the tool writes is replaced atomically, so none is left torn.
[[noreturn]] void EndProcess(int exitCode);
