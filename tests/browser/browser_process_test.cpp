// How the browser is found and started: the user's choice first, then the known names on
// PATH in their order; a command line that opens no port and tells no page it is driven;
// and a program that does not answer over the pipe is given up within its time, and ended.

#include "app/browser/browser_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

std::string Program(const fs::path& path, const std::string& script = "#!/bin/sh\nexit 0\n") {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << script;
  fs::permissions(path, fs::perms::owner_all);
  return path.string();
}

TEST(FindBrowserTest, TheUsersChoiceThenTheKnownNamesOnPathInTheirOrder) {
  ScratchFolder scratch;
  const fs::path a = scratch.Path() / "a", b = scratch.Path() / "b";
  const std::string edge = Program(a / "microsoft-edge");
  const std::string chrome = Program(b / "google-chrome");
  const std::string chosen = Program(scratch.Path() / "my browser" / "chrome");
  const std::string path = a.string() + "::" + b.string();

  EXPECT_EQ(FindBrowser("", path), chrome) << "google-chrome comes before microsoft-edge";
  EXPECT_EQ(FindBrowser(chosen, path), chosen);
  Program(a / "chromium");
  EXPECT_EQ(FindBrowser("", path), (a / "chromium").string());
  // A choice that is no executable file counts as none.
  std::ofstream(scratch.Path() / "text") << "x";
  EXPECT_EQ(FindBrowser((scratch.Path() / "text").string(), path), (a / "chromium").string());
  EXPECT_EQ(FindBrowser(scratch.Path().string(), path), (a / "chromium").string());
  EXPECT_EQ(FindBrowser("/nowhere/chromium", ""), "");
  EXPECT_EQ(FindBrowser("", (scratch.Path() / "empty").string()), "");
}

bool Has(const std::vector<std::string>& arguments, const std::string& argument) {
  return std::find(arguments.begin(), arguments.end(), argument) != arguments.end();
}

TEST(BrowserArgumentsTest, PipeProfileAndNothingThatTellsThePageItIsDriven) {
  BrowserLaunch launch;
  launch.profileFolder = "/home/me/trawlix/浏览器资料";
  std::vector<std::string> arguments = BrowserArguments(launch);
  for (const char* expected : {"--remote-debugging-pipe", "--user-data-dir=/home/me/trawlix/浏览器资料",
                               "--disable-blink-features=AutomationControlled",
                               "--disable-background-timer-throttling",
                               "--disable-backgrounding-occluded-windows", "--disable-renderer-backgrounding"}) {
    EXPECT_TRUE(Has(arguments, expected)) << expected;
  }
  for (const std::string& argument : arguments) {
    EXPECT_EQ(argument.find("--remote-debugging-port"), std::string::npos);
    EXPECT_EQ(argument.find("--enable-automation"), std::string::npos);
    EXPECT_EQ(argument.find("--headless"), std::string::npos);
    EXPECT_EQ(argument.find("--no-sandbox"), std::string::npos) << "the sandbox is off only as root";
    EXPECT_EQ(argument.find("--user-agent"), std::string::npos);
  }
  launch.headless = true;
  launch.noSandbox = true;
  launch.userAgent = "Mozilla/5.0 Chrome/156.0.0.0";
  arguments = BrowserArguments(launch);
  EXPECT_TRUE(Has(arguments, "--headless=new"));
  EXPECT_TRUE(Has(arguments, "--no-sandbox"));
  EXPECT_TRUE(Has(arguments, "--user-agent=Mozilla/5.0 Chrome/156.0.0.0"));
}

TEST(BrowserProcessTest, ProgramThatDoesNotAnswerOverThePipeIsGivenUpAndEnded) {
  ScratchFolder scratch;
  const struct {
    const char* what;
    std::string script;
  } cases[] = {
      {"ends at once", "#!/bin/sh\nexit 3\n"},
      {"says nothing", "#!/bin/sh\necho $$ > \"$0.pid\"\nexec sleep 600\n"},
      {"says something else", "#!/bin/sh\necho $$ > \"$0.pid\"\nprintf 'hello\\000' >&4\nexec sleep 600\n"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BrowserLaunch launch;
    launch.executable = Program(scratch.Path() / ("browser" + std::to_string(++n)), c.script);
    launch.profileFolder = (scratch.Path() / "profile").string();
    std::string why;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(BrowserProcess::Start(launch, std::chrono::milliseconds(500), why), nullptr);
    EXPECT_FALSE(why.empty());
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    // Ended and reaped: nothing of it runs on.
    std::ifstream pidFile(launch.executable + ".pid");
    int pid = 0;
    if (pidFile >> pid) {
      EXPECT_NE(::kill(pid, 0), 0) << "still runs";
    }
  }
  // The profile folder was made, the user's alone.
  struct stat status {};
  ASSERT_EQ(::stat((scratch.Path() / "profile").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);
}

}  // namespace
