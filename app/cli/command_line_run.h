#pragma once
// A run of the command line, from its arguments to its exit status, without a window and
// without a display: "--update-all" and "--collect" press what the window's buttons press,
// on this thread, with the terminal as the desktop (terminal_desktop.h), the page route read
// by a headless browser, and the database's lock held from before the first read that
// counts to the end (app/store/database_lock.h). What the run says goes to standard error;
// "--help" and "--version" answer on standard output.

#include <functional>

#include "app/browser/web_session.h"
#include "app/cli/command_line.h"
#include "app/collection/workflow.h"
#include "app/platform/resource_download.h"
#include "app/service/service_endpoints.h"

// What a run is wired to. The program's own (ProgramCommandLineSetup) asks the service; a
// test's program asks the fake service with the same code.
struct CommandLineSetup {
  Text programDirectory;  // GBK, no trailing separator: the default database, the browser profile
  ServiceEndpoints endpoints;
  WorkflowTimings timings;
  DownloadSettings download;
  // Changes to the web session's settings after the program's (shorter waits); empty: none.
  std::function<void(WebSessionSettings&)> adjustWebSession;
};

CommandLineSetup ProgramCommandLineSetup();

// The database the line names ("--database", made absolute against the working folder, or
// the one beside the program), as a GBK path, once it is one a run can use: a readable file,
// or none yet in a folder that is there. Otherwise the empty text, after one line on
// standard error that says why (a folder, no file, unreadable, no such folder, a character
// the program's files cannot be named with).
Text CheckedDatabaseOf(const CommandLine& line, const Text& programDirectory);

// Runs every action but the window's and returns the exit status (exit_status.h). A bad
// command line, a database path that is a folder, unreadable or in no folder, a database
// without a save folder, and a text without a link are said in one line and end with
// kExitUsage before anything is written; a database another Trawlix holds ends with
// kExitDatabaseHeld, also before anything is written.
int RunCommandLine(const CommandLine& line, const CommandLineSetup& setup);
