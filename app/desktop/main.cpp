#include <QApplication>

#include "app/workflow/collector_state.h"
#include "app/desktop/main_window.h"
#include "app/desktop/qt_desktop.h"
#include "app/desktop/work_list_actions.h"
#include "app/platform/file_system.h"
#include "app/workflow/link_intake.h"
#include "app/workflow/startup.h"
#include "app/platform/worker_threads.h"
#include "app/workflow/workflow.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  CollectorState& state = InitGlobals(ProgramDirectory());

  MainWindow window;
  QtDesktop desktop(window);
  // The state and the window live until the process ends, so the workflow only borrows them.
  const WorkflowPtr workflow =
      MakeWorkflow(std::shared_ptr<CollectorState>(&state, [](CollectorState*) {}),
                   std::shared_ptr<Desktop>(&desktop, [](Desktop*) {}));
  window.SetCollectHandler([workflow] { OnCollectClicked(workflow); });
  desktop.RowActions().SetWorkAddress(
      [workflow](const Text& workId) { return workflow->endpoints.WorkAddress(workId); });
  window.SetSaveFolderHandler([&] { ChooseSaveFolder(state, desktop); });
  window.SetConfigHandler([&] { ShowConfigLocation(state, desktop); });
  // Workers may still run and use the shared state: the process ends here, at once, and
  // leaves the state to the system. Every file write is atomic, so nothing is left torn.
  window.SetCloseHandler([] { EndProcess(0); });

  window.ShowAtPlace();
  StartStartupWorker(state, desktop);
  return application.exec();
}
