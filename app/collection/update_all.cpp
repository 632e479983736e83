#include "app/collection/update_all.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <set>
#include <vector>

#include "app/collection/collection.h"
#include "app/collection/notices.h"
#include "app/collection/press.h"
#include "app/messages/batch_summary.h"
#include "app/messages/link_failure.h"
#include "app/messages/option_texts.h"
#include "app/messages/update_notification.h"
#include "app/platform/worker_threads.h"
#include "app/service/work_links.h"
#include "app/store/author_sections.h"
#include "app/store/auto_update.h"
#include "app/store/collection_database.h"

namespace {

std::tm LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

// The body of a scheduled update's worker: the update as the button's, then the desktop's
// notification of what it brought or what failed.
void RunScheduledUpdate(const WorkflowPtr& workflow) {
  if (ReadAuthorSections(workflow->state->Database()).empty()) {
    // Nothing to update yet: no message box waits for the user every interval.
    workflow->schedule.UpdateEnded(ScheduleClock::now());
    EndPress(workflow);
    return;
  }
  const UpdateReport report = UpdateAllAuthors(workflow);
  const Text notification = UpdateNotificationText(report);
  if (!notification.empty()) workflow->desktop->ShowDesktopNotification(notification);
}

}  // namespace

void OnUpdateAllClicked(const WorkflowPtr& workflow) {
  if (!BeginPress(workflow, PressStage::Updating)) return;
  StartDetached([workflow] { UpdateAllAuthors(workflow); });
}

UpdateReport UpdateAllAuthors(const WorkflowPtr& workflow) {
  const ServiceSession session = SessionOfPress(workflow);
  const std::vector<AuthorSection> sections =
      ReadAuthorSections(workflow->state->Database());
  if (sections.empty()) {
    GiveButtonsBackWithMessage(workflow, NoAuthorsToUpdateMessage());
    return {};
  }
  const PressSetup press = SetUpPress(workflow, session);
  UpdateReport report;
  report.sections = static_cast<int>(sections.size());
  std::set<Text> updated;  // the sec_uid of each author, the address of each list, updated so far
  for (const AuthorSection& section : sections) {
    const std::optional<WorksList> list =
        section.source.empty() ? std::nullopt : ListInLink(section.source, workflow->endpoints);
    if (!section.source.empty()) ++report.lists;
    if (section.leftOut) {
      ++report.leftOut;
      continue;
    }
    if (!section.source.empty() && !list) {
      report.unreachable.push_back({section.name, NoListSourceReason()});
      continue;
    }
    // A list is looked up from its address; an author from its records.
    if (!list && section.workIds.empty()) {
      report.unreachable.push_back({section.name, NoRecordsReason()});
      continue;
    }
    const auto collection =
        std::make_shared<Collection>(workflow, press.source, press.cookieSet, press.options);
    bool collected = false;
    const std::optional<LinkFailure> failure =
        list ? collection->LookupListOf(section, *list) : collection->LookupAuthorOf(section);
    if (failure) {
      // No author, so nothing is listed, recorded or removed.
      if (!list && WorkGone(*failure)) {
        const size_t asked = std::min(section.workIds.size(), kMostAuthorLookups);
        report.gone.push_back({section.name, static_cast<int>(asked),
                               asked == section.workIds.size()});
      } else {
        report.unreachable.push_back({section.name, LinkFailureReason(*failure)});
      }
    } else if (!updated.insert(collection->Key()).second) {
      report.repeated.push_back(section.name);
    } else {
      collection->CollectAuthorWorks();
      ShowNotice(workflow, collection->Summary(), false);
      collected = true;
    }
    const auto done = std::make_shared<const CollectionReport>(collection->Report());
    if (collected) {
      report.updated.push_back({section.name, done->listed, done->failed,
                                !done->listingStopReason.empty(), done->newWorks});
    }
    workflow->reports.Add(done);
  }
  workflow->desktop->ShowLastUpdate(LastUpdateStatus(report, LocalTimeNow()));
  // The schedule's next update counts from here, whoever pressed.
  workflow->schedule.UpdateEnded(ScheduleClock::now());
  GiveButtonBackWithSummary(workflow, UpdateSummaryNotice(report));
  return report;
}

std::optional<ScheduleClock::time_point> LookAtSchedule(const WorkflowPtr& workflow) {
  const AutoUpdateSetting setting = workflow->autoUpdate.Read(workflow->state->Database());
  if (workflow->schedule.TellRefusal(setting.value)) {
    ShowNotice(workflow, BadAutoUpdateNotice(Text(kAutoUpdateKey), setting.value, kLongestAutoUpdateHours),
               false);
  }
  const std::optional<ScheduleClock::time_point> due = workflow->schedule.Due(setting.hours);
  if (!due || ScheduleClock::now() < *due) return due;
  // Due: an update of its own, as the button starts one, when no press runs; never a
  // dialog for a save folder while nobody may be at the machine.
  if (workflow->state->saveFolder.Get().empty()) {
    workflow->schedule.UpdateEnded(ScheduleClock::now());
    return workflow->schedule.Due(setting.hours);
  }
  if (!workflow->pressGate.TryTake(*workflow->desktop, PressStage::Updating)) return due;
  StartDetached([workflow] { RunScheduledUpdate(workflow); });
  return due;
}
