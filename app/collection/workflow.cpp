/*
 * Builds the one Workflow that main hands its state and desktop to, and keeps the reports of one
 * press behind a mutex, so a press's worker can add reports while another thread asks for the
 * last. The function fields are left empty here, and the notice counters start at zero.
 */
#include "app/collection/workflow.h"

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

void PressReports::Begin() {
  std::lock_guard lock(mutex_);
  reports_.clear();
}

void PressReports::Add(std::shared_ptr<const CollectionReport> report) {
  std::lock_guard lock(mutex_);
  reports_.push_back(std::move(report));
}

std::shared_ptr<const CollectionReport> PressReports::Last() const {
  std::lock_guard lock(mutex_);
  // A copy of the pointer is returned under the lock, so the report outlives a later Begin that
  // clears the list.
  return reports_.empty() ? nullptr : reports_.back();
}
