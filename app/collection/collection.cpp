#include "app/collection/collection.h"

#include "app/collection/notices.h"
#include "app/messages/page_route_texts.h"
#include "app/messages/refusal_texts.h"
#include "app/platform/file_system.h"
#include "app/platform/resource_download.h"
#include "app/saving/file_names.h"

Collection::Collection(WorkflowPtr workflow, std::shared_ptr<WorkSource> source, bool cookieSet)
    : workflow_(std::move(workflow)), source_(std::move(source)), cookieSet_(cookieSet) {}

std::optional<LinkFailure> Collection::LookupWork(const Text& link) {
  const LinkedWorkId linked = source_->WorkIdOfLink(link);
  if (linked.workId.empty()) return linked.failure;
  WorkLookup lookup = source_->LookupWork(linked.workId);
  if (lookup.verdict == DetailVerdict::Refused && PageRoute() != nullptr) {
    WorkLookup throughPage = PageRoute()->LookupWork(linked.workId);
    if (throughPage.verdict == DetailVerdict::Work) {
      lookup = std::move(throughPage);
      ShowNotice(workflow_, LookupThroughPageNotice(), false);
    }
  }
  if (std::optional<LinkFailure> failure = LookupFailure(lookup)) return failure;
  linkedWorkId_ = linked.workId;
  lookedUpWork_ = lookup.work;
  folder_ = AuthorFolder(workflow_->state->saveFolder.Get(), lookedUpWork_.authorNickname,
                         lookedUpWork_.authorSecUid);
  if (!folder_.empty() && !PathExists(folder_)) CreateFolder(folder_);
  // An earlier run ended during a download may have left its temporary file here.
  RemoveDownloadLeftovers(folder_);
  return std::nullopt;
}

Text Collection::Summary() const {
  // The summary keeps its words; why the listing stopped early and how many works came
  // from no address follow them.
  Text reason;
  {
    std::lock_guard lock(mutex_);
    reason = listingStopReason_;
  }
  if (failed_ > 0) reason += WorksIncompleteNotice(failed_);
  return SummaryNoticeWithReason(listed_, failed_, reason);
}

CollectionReport Collection::Report() const {
  CollectionReport report;
  report.lookedUpWork = lookedUpWork_;
  report.listed = listed_;
  report.failed = failed_;
  std::lock_guard lock(mutex_);
  report.listingStopReason = listingStopReason_;
  report.rows = rows_;
  return report;
}

int Collection::AppendWorkRow(const Text& number, const Work& work) {
  Desktop& desktop = *workflow_->desktop;
  const int row = desktop.AppendRow();
  ++listed_;
  desktop.SetCell(row, 0, number);
  desktop.SetCell(row, 1, work.title);
  desktop.SetCell(row, 2, work.id);
  desktop.SetCell(row, 4, work.playUrl);
  return row;
}

std::size_t Collection::KeepRow(int row, const Text& number, WorkPlan plan) {
  // The row opens its work's video, whatever else the work saves.
  workflow_->desktop->SetRowFile(row, plan.parts.back().path);
  CollectedRow made{row, number, {}};
  made.download.lastOutcomes.assign(plan.parts.size(), std::nullopt);
  made.download.plan = std::move(plan);
  std::lock_guard lock(mutex_);
  rows_.push_back(std::move(made));
  return rows_.size() - 1;
}

std::size_t Collection::AddRow(const Text& number, const Work& work, WorkPlan plan) {
  return KeepRow(AppendWorkRow(number, work), number, std::move(plan));
}

WorkPlan Collection::PlanOf(const Text& number, const Work& work) const {
  return PlanWork(folder_, number, work.title, work.id, work.videoMirrors, work.post);
}
