#include <QApplication>

#include <string>
#include <vector>

#include "app/browser/web_session.h"

#include "app/cli/command_line.h"
#include "app/cli/command_line_run.h"
#include "app/cli/exit_status.h"
#include "app/collection/collector_state.h"
#include "app/collection/driver.h"
#include "app/collection/startup.h"
#include "app/collection/update_all.h"
#include "app/collection/workflow.h"
#include "app/desktop/kept_window_place.h"
#include "app/desktop/main_window.h"
#include "app/desktop/qt_desktop.h"
#include "app/desktop/schedule_timer.h"
#include "app/desktop/settings_dialog.h"
#include "app/desktop/web_session_wiring.h"
#include "app/desktop/window_front.h"
#include "fields/local_utf8.h"
#include "app/desktop/work_list_actions.h"
#include "app/platform/file_system.h"
#include "app/platform/worker_threads.h"

int main(int argc, char** argv) {
  // An action on the command line runs without a window, and without Qt's GUI: no display
  // is needed.
  const CommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (line.action != CommandLineAction::Window) return RunCommandLine(line, ProgramCommandLineSetup());

  // A database named on the command line is one the window can use, or none shows; the one
  // beside the program is taken as it is, as it always was.
  const Text database = line.database.empty() ? Text() : CheckedDatabaseOf(line, ProgramDirectory());
  if (!line.database.empty() && database.empty()) return kExitUsage;

  QApplication application(argc, argv);
  // What the whole process shares, made once before the window exists.
  const auto state = std::make_shared<CollectorState>(ProgramDirectory(), database);
  // One window per database: a second one brings the first to the front and ends.
  const WindowLock held = TakeWindowLock(state->databaseFile);
  if (!held.taken) return held.exitStatus;

  MainWindow window;
  BringToFrontOnRequest(held.lock, window);
  QtDesktop desktop(window);
  // The window lives until the process ends, so the workflow only borrows its desktop.
  const WorkflowPtr workflow =
      MakeWorkflow(state, std::shared_ptr<Desktop>(&desktop, [](Desktop*) {}));
  window.SetCollectHandler([workflow] { OnCollectClicked(workflow); });
  window.SetUpdateAllHandler([workflow] { OnUpdateAllClicked(workflow); });
  desktop.RowActions().SetWorkAddress(
      [workflow](const Text& workId) { return workflow->endpoints.WorkAddress(workId); });
  window.SetSaveFolderHandler([&] { ChooseSaveFolder(*state, desktop); });
  window.SetConfigHandler([&] { ShowConfigLocation(*state, desktop); });
  // "更新全部作者" of the window's own, every "自动更新间隔" hours.
  const std::function<void()> lookAtSchedule = RunUpdateSchedule(workflow, window);
  window.SetSettingsHandler([&] {
    ShowSettingsDialog(&window, ReadSettings(*state), [state, &lookAtSchedule](const SettingsValues& values) {
      const Text failed = WriteSettings(*state, values);
      lookAtSchedule();
      return failed;
    });
  });
  // The service's pages in the system's browser, with a profile beside the program, started
  // when first needed.
  WebSession session(ProgramWebSessionSettings(workflow, LocalToUtf8(state->programDirectory)));
  WireWebSession(workflow, session, window);

  // Workers may still run and use the shared state: the process ends at the close, at once,
  // and leaves the state to the system. Every file write is atomic, so nothing is left torn.
  ShowWindowAtKeptPlace(window, state, [] { EndProcess(0); });
  StartStartupWorker(*state, desktop);
  return application.exec();
}
