#include "app/collection/collection.h"

#include <algorithm>

#include "app/messages/option_texts.h"
#include "app/collection/notices.h"
#include "app/collection/routed_source.h"
#include "app/messages/page_route_texts.h"
#include "app/messages/refusal_texts.h"
#include "app/messages/write_texts.h"
#include "app/platform/file_system.h"
#include "app/platform/resource_download.h"
#include "app/saving/file_names.h"
#include "app/store/author_archive.h"
#include "app/store/collection_database.h"
#include "app/store/profile_file.h"

namespace {

RouteNotices NoticesOf(const WorkflowPtr& workflow, const std::atomic<int>& listed) {
  return {[workflow] { ShowNotice(workflow, LookupThroughPageNotice(), false); },
          [workflow, &listed] { ShowNotice(workflow, ListingThroughPageNotice(listed), false); }};
}

}  // namespace

Collection::Collection(WorkflowPtr workflow, std::shared_ptr<WorkSource> source, bool cookieSet,
                       CollectionOptions options)
    : workflow_(std::move(workflow)),
      source_(std::make_shared<RoutedSource>(
          std::move(source), workflow_->makePageSource,
          RoutePatience{workflow_->timings.emptyPageRetries,
                        workflow_->timings.emptyPageRetryPauseMilliseconds},
          NoticesOf(workflow_, listed_))),
      cookieSet_(cookieSet),
      options_(std::move(options)),
      download_(workflow_->download) {
  download_.diskFull = &diskFull_;
}

std::optional<LinkFailure> Collection::LookupWork(const Text& link) {
  const LinkedWorkId linked = source_->WorkIdOfLink(link);
  if (linked.workId.empty()) return linked.failure;
  WorkLookup lookup = source_->LookupWork(linked.workId);
  if (std::optional<LinkFailure> failure = LookupFailure(lookup)) return failure;
  KeepLookedUpWork(linked.workId, std::move(lookup.work));
  return std::nullopt;
}

std::optional<LinkFailure> Collection::LookupAuthorOf(const AuthorSection& section) {
  fromNewest_ = true;
  std::optional<LinkFailure> failure = LinkFailure{LinkFailureKind::NotFound};
  const size_t asked = std::min(section.workIds.size(), kMostAuthorLookups);
  for (size_t record = 0; record < asked; ++record) {
    const Text& workId = section.workIds[record];
    WorkLookup lookup = source_->LookupWork(workId);
    failure = LookupFailure(lookup);
    if (!failure) {
      // A nickname that is the section's (as the file matches names) is kept as the service
      // gives it, as a collection of a link would; a new one gives way to the section's.
      if (!SameProfileName(section.name, lookup.work.authorNickname)) {
        lookup.work.authorNickname = section.name;
      }
      KeepLookedUpWork(workId, std::move(lookup.work));
      return std::nullopt;
    }
    if (!WorkGone(*failure)) break;
  }
  return failure;
}

void Collection::KeepLookedUpWork(const Text& workId, Work work) {
  linkedWorkId_ = workId;
  lookedUpWork_ = std::move(work);
  folder_ = AuthorFolder(workflow_->state->saveFolder.Get(), lookedUpWork_.authorNickname,
                         lookedUpWork_.authorSecUid);
  if (!folder_.empty() && !IsFolder(folder_)) {
    // The collection goes on: its records are written, and its rows say what could not be saved.
    if (const WriteResult made = CreateFolder(folder_); !made) {
      ShowNotice(workflow_, AuthorFolderNotMadeNotice(folder_, made.error), false);
    }
  }
  // An earlier run ended during a download may have left its temporary file here.
  RemoveDownloadLeftovers(folder_);
}

void Collection::CollectAuthorWorks() {
  ListAuthorWorks();
  VerifyDownloads();
  if (const WriteResult written = WriteWorksTables(); !written) {
    ShowNotice(workflow_, WorksTablesNotWrittenNotice(folder_, written.error), false);
  }
}

Text Collection::Summary() const {
  // The summary keeps its words; why the listing stopped early and how many works came
  // from no address follow them.
  Text reason;
  int leftOut = 0;
  {
    std::lock_guard lock(mutex_);
    reason = listingStopReason_;
    leftOut = static_cast<int>(leftOutByDate_.size());
  }
  if (failed_ > 0) reason += WorksIncompleteNotice(failed_);
  if (leftOut > 0) reason += LeftOutByDateNotice(leftOut);
  return SummaryNoticeWithReason(listed_, failed_, reason);
}

CollectionReport Collection::Report() const {
  CollectionReport report;
  report.lookedUpWork = lookedUpWork_;
  report.listed = listed_;
  report.failed = failed_;
  std::lock_guard lock(mutex_);
  report.listingStopReason = listingStopReason_;
  report.leftOutByDate = static_cast<int>(leftOutByDate_.size());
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
  desktop.SetCell(row, 4, ChosenVideo(work).shownAddress);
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
  return PlanWork(folder_, number, work.title, work.id, ChosenVideo(work).addresses, work.post,
                  ChosenExtras(work, options_.saveCover, options_.saveMusic));
}

void Collection::MeetWork(const Text& number, const Work& work) {
  if (!options_.worksTable) return;
  const Text video = PlanOf(number, work).parts.back().path;
  WorksTableRow row =
      WorksTableRowOf(number, work, ChosenVideo(work), workflow_->endpoints.WorkAddress(work.id),
                      video.substr(video.rfind('/') + 1));
  std::lock_guard lock(mutex_);
  metRows_.push_back(std::move(row));
}

WriteResult Collection::WriteWorksTables() const {
  // Without the author's folder there is nothing to sum up: its absence is said already.
  if (!options_.worksTable || folder_.empty() || !IsFolder(folder_)) return {};
  std::vector<WorksTableRow> recorded;
  workflow_->state->Database().ForEachRecordOf(
      lookedUpWork_.authorNickname, [&](std::string_view key, std::string_view workId) {
        // Keys that are no number ("不更新") hold no work.
        if (!RecordKeyNumber(key) || workId.empty()) return;
        const Text id(workId);
        recorded.push_back(
            RecordedWorkRow(Text(key), id, workflow_->endpoints.WorkAddress(id), Text()));
      });
  std::vector<WorksTableRow> met;
  {
    std::lock_guard lock(mutex_);
    met = metRows_;
  }
  return ::WriteWorksTables(folder_, MergeWorksTable(ReadWorksTable(folder_), met, recorded));
}

DatePlace Collection::PlaceInDateRange(const Work& work) {
  if (!options_.HasDateRange()) return DatePlace::Inside;
  // A work whose time cannot be read is not known to lie outside.
  const std::optional<std::int64_t> time = CreateSeconds(work.createTime);
  if (!time) return DatePlace::Inside;
  const std::int64_t made = *time;
  if (options_.InRange(made)) return DatePlace::Inside;
  std::lock_guard lock(mutex_);
  leftOutByDate_.insert(work.id);
  return options_.from && made < *options_.from ? DatePlace::Older : DatePlace::Newer;
}

VideoChoice Collection::ChosenVideo(const Work& work) const {
  return ChooseVideo(work, options_.quality);
}

