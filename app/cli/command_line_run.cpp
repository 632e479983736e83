#include "app/cli/command_line_run.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "app/cli/exit_status.h"
#include "app/cli/page_route_wiring.h"
#include "app/cli/terminal_desktop.h"
#include "app/cli/terminal_text.h"
#include "app/collection/collector_state.h"
#include "app/collection/driver.h"
#include "app/collection/notices.h"
#include "app/collection/startup.h"
#include "app/collection/update_all.h"
#include "app/messages/command_line_texts.h"
#include "app/messages/workflow_texts.h"
#include "app/platform/file_system.h"
#include "app/platform/worker_threads.h"
#include "app/service/work_links.h"
#include "app/store/collection_database.h"
#include "app/store/database_lock.h"
#include "fields/local_utf8.h"

namespace {

// How long a run waits for the browser to read a login an earlier run left in its profile.
constexpr auto kLeftLoginWait = std::chrono::seconds(15);
// How long the end of a run waits for its last workers (a replaced file being freed).
constexpr auto kLastWorkersWait = std::chrono::seconds(30);

void WriteToStandardOutput(const Text& text) {
  std::string bytes;
  for (const std::string& line : TerminalLines(text)) bytes += line + "\n";
  WriteAllTo(1, bytes);
}

Text SystemWord(int error) { return error != 0 ? Utf8ToLocal(std::strerror(error)) : Text(); }

// The database the line names, as an absolute GBK path; empty when the path holds a
// character GBK lacks (its files could not be named).
Text DatabaseOf(const CommandLine& line, const Text& programDirectory) {
  if (line.database.empty()) return CollectionDatabase::PathIn(programDirectory);
  std::string path = line.database;
  if (path[0] != '/') {
    char here[4096];
    if (::getcwd(here, sizeof here) == nullptr) return Text();
    path = std::string(here) + "/" + path;
  }
  const Text local = Utf8ToLocal(path);
  return LocalToUtf8(local) == path ? local : Text();
}

// Why the run cannot use the database: one line, or the empty text.
Text DatabaseProblemLine(const Text& database) {
  int error = 0;
  switch (CheckDatabasePath(database, &error)) {
    case DatabasePathProblem::None:
      return Text();
    case DatabasePathProblem::Folder:
      return DatabaseIsFolderLine(database);
    case DatabasePathProblem::NotAFile:
      return DatabaseNotAFileLine(database);
    case DatabasePathProblem::Unreadable:
      return DatabaseUnreadableLine(database, SystemWord(error));
    case DatabasePathProblem::NoFolder:
      return DatabaseFolderMissingLine(database);
  }
  return Text();
}

// Says the line on standard error, as a run says what stops it.
void SayRefusal(const Text& line) {
  std::string bytes;
  for (const std::string& part : TerminalLines("trawlix: " + line)) bytes += part + "\n";
  WriteAllTo(2, bytes);
}

// The pasted text of a Collect as the window's "采集" takes it: without spaces.
Text PastedText(const CommandLine& line) {
  Text text = Utf8ToLocal(JoinedTexts(line));
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  return text;
}

class Run {
 public:
  Run(const CommandLine& line, const CommandLineSetup& setup)
      : line_(line), setup_(setup), desktop_(std::make_shared<TerminalDesktop>(StandardErrorSink())) {}

  int Go() {
    const Text database = CheckedDatabaseOf(line_, setup_.programDirectory);
    if (database.empty()) return kExitUsage;
    // Read before the lock, which writes a file beside the database: a run that cannot
    // collect leaves nothing behind.
    if (CollectionDatabase(database).ReadSaveFolder().empty()) return Fail(NoSaveFolderLine(database));
    if (line_.action == CommandLineAction::Collect &&
        FindWorkLinks(PastedText(line_), setup_.endpoints).empty()) {
      return Fail(UnrecognisedLinkMessage());
    }

    const FileLock lock = TakeDatabaseLock(database);
    if (lock.outcome() == FileLock::Outcome::HeldElsewhere) {
      return Fail(DatabaseHeldLine(database), kExitDatabaseHeld);
    }
    if (!lock.Held()) return Fail(LockUnusableLine(DatabaseLockPath(database), SystemWord(lock.error())));

    auto state = std::make_shared<CollectorState>(setup_.programDirectory, database);
    if (!ReadDatabaseAtStart(*state) || state->saveFolder.Get().empty()) {
      return Fail(NoSaveFolderLine(database));
    }
    const WorkflowPtr workflow =
        MakeWorkflow(state, desktop_, setup_.endpoints, setup_.timings, setup_.download);
    const std::weak_ptr<Workflow> weak = workflow;
    desktop_->SetBeforeAuthorStarts([weak] {
      if (const WorkflowPtr held = weak.lock()) WaitForNoticesShown(held);
    });
    int status = kExitCollected;
    {
      WebSessionSettings web = ProgramWebSessionSettings(workflow, LocalToUtf8(setup_.programDirectory));
      // No window shows a page here, display or not: a page that needs the user ends that
      // author's list, and the notice says to solve it in the window.
      web.headless = true;
      if (setup_.adjustWebSession) setup_.adjustWebSession(web);
      WebSession session(web);
      WirePageRoute(workflow, session);
      if (session.LeftLoginBefore()) session.ReadLeftLoginNow(kLeftLoginWait);
      status = Press(workflow);
      WaitForNoticesShown(workflow);
      desktop_->EndProgressLine();
    }
    desktop_->SetBeforeAuthorStarts({});
    if (!WaitForDetachedWorkers(kLastWorkersWait)) EndProcess(status);
    return status;
  }

 private:
  int Press(const WorkflowPtr& workflow) {
    if (line_.action == CommandLineAction::UpdateAll) return UpdateExitStatus(UpdateAllAuthors(workflow));
    desktop_->SetLinkText(PastedText(line_));
    return CollectExitStatus(CollectFromLink(workflow));
  }

  int Fail(const Text& line, int status = kExitUsage) {
    SayRefusal(line);
    return status;
  }

  const CommandLine& line_;
  const CommandLineSetup& setup_;
  const std::shared_ptr<TerminalDesktop> desktop_;
};

}  // namespace

Text CheckedDatabaseOf(const CommandLine& line, const Text& programDirectory) {
  const Text database = DatabaseOf(line, programDirectory);
  if (database.empty()) {
    SayRefusal(PathNotLocalLine());
    return Text();
  }
  if (const Text problem = DatabaseProblemLine(database); !problem.empty()) {
    SayRefusal(problem);
    return Text();
  }
  return database;
}

CommandLineSetup ProgramCommandLineSetup() {
  CommandLineSetup setup;
  setup.programDirectory = ProgramDirectory();
  return setup;
}

int RunCommandLine(const CommandLine& line, const CommandLineSetup& setup) {
  switch (line.action) {
    case CommandLineAction::Help:
      WriteToStandardOutput(UsageText());
      return kExitCollected;
    case CommandLineAction::Version:
      WriteToStandardOutput(VersionText());
      return kExitCollected;
    case CommandLineAction::Wrong:
      SayRefusal(line.problem);
      return kExitUsage;
    case CommandLineAction::Window:
      return kExitUsage;  // the window is the program's to open
    case CommandLineAction::UpdateAll:
    case CommandLineAction::Collect:
      break;
  }
  // Standard error may be a pipe whose reader went: a write then fails, never ends the run.
  ::signal(SIGPIPE, SIG_IGN);
  return Run(line, setup).Go();
}
