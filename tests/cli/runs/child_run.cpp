/*
 * Starts a program with posix_spawn, with its standard output and error each on a pipe of its own,
 * and gathers both without blocking. Ended drains the pipes through Read and reaps the child with
 * WNOHANG. Wait and WaitForError loop on Ended with short sleeps, so output is read while waiting
 * and a child that writes a lot is not stalled on a full pipe. The destructor kills and reaps a
 * child still running before closing the read ends.
 */
#include "tests/cli/runs/child_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <thread>

extern char** environ;

namespace {

// Matches by prefix including the '=', so an entry such as "DISPLAY_X=1" is kept.
bool LeftOut(const char* entry) {
  for (const char* name : {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="}) {
    if (std::strncmp(entry, name, std::strlen(name)) == 0) return true;
  }
  return false;
}

}  // namespace

ChildRun::ChildRun(const std::vector<std::string>& arguments,
                   const std::map<std::string, std::string>& environment) {
  int out[2];
  int err[2];
  // O_CLOEXEC keeps the pipe ends out of the child except where the dup2 actions put them.
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return;
  std::vector<std::string> entries;
  for (char** e = environ; *e != nullptr; ++e) {
    if (!LeftOut(*e)) entries.emplace_back(*e);
  }
  // Given entries are appended after the inherited ones, so a given display variable comes back
  // after LeftOut dropped it.
  for (const auto& [name, value] : environment) entries.push_back(name + "=" + value);
  std::vector<char*> env;
  // These pointers point into entries, which must outlive the posix_spawn call.
  for (std::string& e : entries) env.push_back(e.data());
  env.push_back(nullptr);
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  // Standard input is /dev/null, so the child never waits on the test's terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // posix_spawn does not search PATH, so arguments[0] must be a path.
  if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), env.data()) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ::close(err[1]);
  outFd_ = out[0];
  errFd_ = err[0];
  // A failed spawn counts as ended, so Kill and the destructor leave it alone.
  ended_ = pid_ < 0;
}

ChildRun::~ChildRun() {
  if (!ended_) {
    Kill();
    Wait(std::chrono::seconds(10));
  }
  if (outFd_ >= 0) ::close(outFd_);
  if (errFd_ >= 0) ::close(errFd_);
}

void ChildRun::Read() {
  for (auto [fd, into] : {std::pair{outFd_, &out_}, std::pair{errFd_, &err_}}) {
    pollfd p{fd, POLLIN, 0};
    // A zero timeout takes only what is already there. POLLHUP is included so a closed pipe's last
    // bytes are still drained; read returning 0 at end of file breaks the loop.
    while (fd >= 0 && ::poll(&p, 1, 0) == 1 && (p.revents & (POLLIN | POLLHUP))) {
      char buffer[4096];
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n <= 0) break;
      into->append(buffer, static_cast<size_t>(n));
    }
  }
}

bool ChildRun::Ended() {
  Read();
  if (ended_) return true;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
  ended_ = true;
  // A child ended by a signal, such as Kill's SIGKILL, reports -1.
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // Picks up what the child wrote just before exiting, after the first Read had run.
  Read();
  return true;
}

bool ChildRun::Wait(std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (!Ended()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

bool ChildRun::WaitForError(const std::string& text, std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const bool ended = Ended();
    // The text is checked before ended, so text from a child that has already exited still counts.
    if (err_.find(text) != std::string::npos) return true;
    if (ended || std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void ChildRun::Kill() {
  if (pid_ > 0 && !ended_) ::kill(pid_, SIGKILL);
}

std::vector<std::string> ChildRun::ErrLines() const {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < err_.size()) {
    const size_t end = err_.find('\n', start);
    // A trailing newline makes no empty last line: "a\nb\n" gives {"a", "b"}.
    lines.push_back(err_.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}
