#include "app/collection/collection.h"

#include <algorithm>

#include "app/messages/list_texts.h"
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

// A 合集 link's id as a notice shows it: a pasted link may run long.
constexpr size_t kShownIdBytes = 40;

}  // namespace

Collection::Collection(WorkflowPtr workflow, std::shared_ptr<WorkSource> source, bool cookieSet,
                       CollectionOptions options)
    : workflow_(std::move(workflow)),
      source_(std::make_shared<RoutedSource>(
          std::move(source), workflow_->makePageSource,
          RoutePatience{workflow_->timings.emptyPageRetries,
                        workflow_->timings.emptyPageRetryPauseMilliseconds},
          RouteNotices{[this] { ShowNotice(workflow_, LookupThroughPageNotice(), false); },
                       [this] {
                         ShowNotice(workflow_,
                                    OfList() ? ListThroughPageNotice(listed_)
                                             : ListingThroughPageNotice(listed_),
                                    false);
                       }})),
      cookieSet_(cookieSet),
      options_(std::move(options)),
      download_(workflow_->download) {
  download_.diskFull = &diskFull_;
}

std::optional<LinkFailure> Collection::LookupLink(const Text& link) {
  const LinkedWorkId linked = source_->WorkIdOfLink(link);
  if (linked.list) return LookupList(*linked.list);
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

std::optional<LinkFailure> Collection::LookupList(const WorksList& list) {
  // A list collected before goes on in its section, whatever it is called now.
  const Text address = workflow_->endpoints.ListAddress(list);
  for (const AuthorSection& section : ReadAuthorSections(workflow_->state->Database())) {
    if (section.source == address) return LookupListOf(section, list);
  }
  return LookupListOf(AuthorSection{}, list);
}

std::optional<LinkFailure> Collection::LookupListOf(const AuthorSection& section,
                                                    const WorksList& list) {
  list_ = list;
  if (list.kind == ListKind::Mix && !MixIdIsNumber(list.id)) {
    return LinkFailure{LinkFailureKind::MixIdNotANumber, ServiceRefusal::None, 0,
                       list.id.substr(0, kShownIdBytes)};
  }
  const ListLookup lookup = source_->LookupList(list);
  const Text title = ListTitle(list.kind, lookup.name, list.id);
  const auto failed = [&](LinkFailureKind kind) {
    return LinkFailure{kind, lookup.refusal, lookup.status, section.name.empty() ? title : section.name};
  };
  switch (lookup.verdict) {
    case ListVerdict::Found:
      break;
    case ListVerdict::NotFound:
      return failed(LinkFailureKind::ListGone);
    case ListVerdict::Hidden:
      return failed(LinkFailureKind::ListHidden);
    case ListVerdict::NeedsLogin:
      return failed(LinkFailureKind::NeedsLogin);
    case ListVerdict::Refused:
      return failed(LinkFailureKind::Refused);
    case ListVerdict::Unreachable:
      return failed(LinkFailureKind::Unreachable);
    case ListVerdict::Untrusted:
      return failed(LinkFailureKind::Untrusted);
  }
  // The section keeps its name: a 合集 renamed since goes on where its records are.
  section_ = section.name.empty() ? AuthorFolderName(title) : section.name;
  folder_ = AuthorFolder(workflow_->state->saveFolder.Get(), section_);
  return std::nullopt;
}

Text Collection::Key() const {
  return OfList() ? workflow_->endpoints.ListAddress(list_) : lookedUpWork_.authorSecUid;
}

void Collection::KeepLookedUpWork(const Text& workId, Work work) {
  linkedWorkId_ = workId;
  lookedUpWork_ = std::move(work);
  list_ = {ListKind::AuthorPosts, lookedUpWork_.authorSecUid, {}};
  section_ = lookedUpWork_.authorNickname;
  folder_ = AuthorFolder(workflow_->state->saveFolder.Get(), lookedUpWork_.authorNickname,
                         lookedUpWork_.authorSecUid);
  MakeFolder();
}

void Collection::MakeFolder() {
  if (folderMade_) return;
  folderMade_ = true;
  if (!folder_.empty() && !IsFolder(folder_)) {
    // The collection goes on: its records are written, and its rows say what could not be saved.
    if (const WriteResult made = CreateFolder(folder_); !made) {
      ShowNotice(workflow_, AuthorFolderNotMadeNotice(folder_, made.error), false);
    }
  }
  // An earlier run ended during a download may have left its temporary file here.
  RemoveDownloadLeftovers(folder_);
}

SeenSet& Collection::Seen() { return OfList() ? listSeen_ : workflow_->state->seenSet; }

void Collection::CollectAuthorWorks() {
  workflow_->desktop->CollectionStarts(section_);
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
  // A list of likes or favourites is ordered by when works were added: the range counts
  // when they were made, and says so.
  const bool byAddition = OrderOf(list_.kind) == ListOrder::NewestAdded;
  if (leftOut > 0) reason += byAddition ? LeftOutOfListByDateNotice(leftOut) : LeftOutByDateNotice(leftOut);
  return SummaryNoticeWithReason(listed_, failed_, reason);
}

CollectionReport Collection::Report() const {
  CollectionReport report;
  report.lookedUpWork = lookedUpWork_;
  report.name = section_;
  report.key = Key();
  report.ofList = OfList();
  report.listed = listed_;
  report.newWorks = newWorks_;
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
      section_, [&](std::string_view key, std::string_view workId) {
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

