/*
 * Assembles the Workflow that every worker of a collection shares and derives request sessions
 * from it. SessionOf reads the cookie from the state at each call, so a session carries the cookie
 * current when it is built; GiveCollectButtonBack restores the idle button.
 */
#include "app/workflow/workflow.h"

WorkflowPtr MakeWorkflow(std::shared_ptr<CollectorState> state, std::shared_ptr<Desktop> desktop,
                         ServiceEndpoints endpoints, WorkflowTimings timings,
                         DownloadSettings download) {
  auto workflow = std::make_shared<Workflow>();
  workflow->state = std::move(state);
  workflow->desktop = std::move(desktop);
  workflow->endpoints = std::move(endpoints);
  workflow->timings = timings;
  workflow->download = std::move(download);
  return workflow;
}

ServiceSession SessionOf(const Workflow& workflow) {
  return {workflow.endpoints, workflow.state->userCookie.Get(),
          workflow.download.trustedCertificatePem};
}

void GiveCollectButtonBack(Desktop& desktop) {
  desktop.SetCollectCaption(Text(kCollectCaption));
  desktop.SetCollectEnabled(true);
}
