#include "app/browser/browser_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <thread>

extern char** environ;

namespace {

bool Executable(const std::string& path) {
  struct stat status {};
  return !path.empty() && ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

// The descriptor moved to a number above the browser's 0 to 4, close-on-exec: the spawned
// program then gets only what it is given.
int AboveStandardDescriptors(int fd) {
  const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
  ::close(fd);
  return moved;
}

// Waits at most `wait` for the child to end; true when it has ended and is reaped.
bool Reaped(pid_t pid, std::chrono::milliseconds wait) {
  const auto until = std::chrono::steady_clock::now() + wait;
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid || (done < 0 && errno == ECHILD)) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace

std::string FindBrowser(const std::string& configured, const std::string& pathVariable) {
  if (Executable(configured)) return configured;
  for (const char* name : kBrowserNames) {
    std::size_t start = 0;
    while (start <= pathVariable.size()) {
      const std::size_t end = std::min(pathVariable.find(':', start), pathVariable.size());
      const std::string folder = pathVariable.substr(start, end - start);
      start = end + 1;
      if (folder.empty()) continue;
      const std::string candidate = folder + "/" + name;
      if (Executable(candidate)) return candidate;
    }
  }
  return {};
}

bool DisplayAvailable() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

std::vector<std::string> BrowserArguments(const BrowserLaunch& launch) {
  std::vector<std::string> arguments = {
      "--remote-debugging-pipe",
      "--user-data-dir=" + launch.profileFolder,
      // Only the windows the session opens, none of its own.
      "--no-startup-window",
      "--no-first-run",
      "--no-default-browser-check",
      "--hide-crash-restore-bubble",
      // navigator.webdriver stays false, as in a browser nobody drives.
      "--disable-blink-features=AutomationControlled",
      // A page out of sight (its window off the screen, or behind others) keeps its timers,
      // its rendering and its scrolling.
      "--disable-background-timer-throttling",
      "--disable-backgrounding-occluded-windows",
      "--disable-renderer-backgrounding",
      // The profile serves the service's pages alone: none of the browser's own services.
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--disable-default-apps",
      "--disable-domain-reliability",
      // The cookies' key is kept in the profile, which is the user's alone, rather than in a
      // desktop keyring that could ask for a password.
      "--password-store=basic",
  };
  if (launch.headless) arguments.push_back("--headless=new");
  if (launch.noSandbox) arguments.push_back("--no-sandbox");
  if (!launch.userAgent.empty()) arguments.push_back("--user-agent=" + launch.userAgent);
  arguments.push_back("about:blank");
  return arguments;
}

std::unique_ptr<BrowserProcess> BrowserProcess::Start(const BrowserLaunch& launch,
                                                      std::chrono::milliseconds startWait,
                                                      std::string& why) {
  std::error_code error;
  std::filesystem::create_directories(launch.profileFolder, error);
  // The profile holds a login: the user's alone, as the database is.
  if (::chmod(launch.profileFolder.c_str(), 0700) != 0) {
    why = "the profile folder cannot be made: " + launch.profileFolder;
    return nullptr;
  }
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    why = "no socket pair";
    return nullptr;
  }
  const int ours = AboveStandardDescriptors(ends[0]);
  const int theirs = AboveStandardDescriptors(ends[1]);

  std::vector<std::string> arguments = BrowserArguments(launch);
  arguments.insert(arguments.begin(), launch.executable);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // What the browser writes of itself is its own business, not the program's output.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_adddup2(&actions, theirs, 3);
  posix_spawn_file_actions_adddup2(&actions, theirs, 4);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  const int spawned =
      ::posix_spawn(&pid, launch.executable.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(theirs);
  if (spawned != 0) {
    ::close(ours);
    why = "the browser cannot be started: " + launch.executable;
    return nullptr;
  }

  std::unique_ptr<BrowserProcess> browser(
      new BrowserProcess(pid, std::make_shared<DevToolsConnection>(ours)));
  const DevToolsConnection::Reply version =
      browser->connection_->Call("Browser.getVersion", "{}", {}, startWait);
  if (!version.answered) {
    why = "the browser did not answer over its pipe: " + version.error;
    return nullptr;
  }
  browser->userAgent_ = version.message.Field("userAgent");
  std::string keeper = "{\"url\":\"about:blank\",\"newWindow\":true,\"background\":true";
  if (!launch.headless) keeper += ",\"left\":" + std::to_string(kOffScreenLeft) + ",\"top\":0";
  keeper += "}";
  const DevToolsConnection::Reply kept =
      browser->connection_->Call("Target.createTarget", keeper, {}, startWait);
  if (!kept.answered) {
    why = "the browser opens no page: " + kept.error;
    return nullptr;
  }
  return browser;
}

BrowserProcess::~BrowserProcess() {
  connection_->Break();
  if (!Reaped(pid_, std::chrono::seconds(3))) {
    ::kill(pid_, SIGKILL);
    Reaped(pid_, std::chrono::seconds(3));
  }
}
