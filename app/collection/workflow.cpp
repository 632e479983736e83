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

void GiveCollectButtonBack(Desktop& desktop) {
  desktop.SetCollectCaption(Text(kCollectCaption));
  desktop.SetCollectEnabled(true);
}

void PressCollections::Begin() {
  std::lock_guard lock(mutex_);
  collections_.clear();
}

void PressCollections::Add(std::shared_ptr<const Collection> collection) {
  std::lock_guard lock(mutex_);
  collections_.push_back(std::move(collection));
}

std::vector<std::shared_ptr<const Collection>> PressCollections::All() const {
  std::lock_guard lock(mutex_);
  return collections_;
}

std::shared_ptr<const Collection> PressCollections::Last() const {
  std::lock_guard lock(mutex_);
  return collections_.empty() ? nullptr : collections_.back();
}
