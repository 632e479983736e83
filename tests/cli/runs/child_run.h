#pragma once
// A program run as a child process the way a timer or a shell runs it: no display (DISPLAY,
// WAYLAND_DISPLAY and QT_QPA_PLATFORM left out of its environment unless given), what it
// writes to standard output and standard error kept apart.

#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

class ChildRun {
 public:
  // Starts arguments[0] (a path) with the rest; environment entries given here are added.
  explicit ChildRun(const std::vector<std::string>& arguments,
                    const std::map<std::string, std::string>& environment = {});
  ~ChildRun();  // kills a child still running
  ChildRun(const ChildRun&) = delete;
  ChildRun& operator=(const ChildRun&) = delete;

  pid_t Pid() const { return pid_; }
  // Reads what it wrote so far and looks whether it ended; true once it has.
  bool Ended();
  // Waits for the end at most timeout; false when it still runs.
  bool Wait(std::chrono::milliseconds timeout);
  // Waits until its standard error holds text, at most timeout.
  bool WaitForError(const std::string& text, std::chrono::milliseconds timeout);
  void Kill();

  // The exit status once it ended by itself; -1 otherwise.
  int Status() const { return status_; }
  const std::string& Out() const { return out_; }
  const std::string& Err() const { return err_; }
  // Standard error's lines, without their ends.
  std::vector<std::string> ErrLines() const;

 private:
  void Read();

  pid_t pid_ = -1;
  int outFd_ = -1;
  int errFd_ = -1;
  bool ended_ = false;
  int status_ = -1;
  std::string out_;
  std::string err_;
};
