#include "app/collection/update_schedule.h"

#include "app/collection/notices.h"
#include "app/collection/press.h"
#include "app/collection/update_all.h"
#include "app/collection/workflow.h"
#include "app/messages/option_texts.h"
#include "app/messages/update_notification.h"
#include "app/platform/worker_threads.h"
#include "app/store/auto_update.h"
#include "app/store/author_sections.h"
#include "app/store/collection_database.h"

void UpdateSchedule::Begin(ScheduleClock::time_point now, std::chrono::milliseconds hourLength) {
  std::lock_guard lock(mutex_);
  begun_ = true;
  hourLength_ = hourLength;
  lastEnd_ = now;
}

void UpdateSchedule::UpdateEnded(ScheduleClock::time_point now) {
  std::lock_guard lock(mutex_);
  lastEnd_ = now;
}

std::optional<ScheduleClock::time_point> UpdateSchedule::Due(int hours) const {
  std::lock_guard lock(mutex_);
  if (!begun_ || hours <= 0) return std::nullopt;
  return lastEnd_ + hours * hourLength_;
}

bool UpdateSchedule::TellRefusal(const Text& value) {
  std::lock_guard lock(mutex_);
  if (value == refusalTold_) return false;
  refusalTold_ = value;
  return !value.empty();
}

namespace {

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

std::optional<ScheduleClock::time_point> LookAtSchedule(const WorkflowPtr& workflow) {
  const AutoUpdateSetting setting = ReadAutoUpdateHours(workflow->state->Database());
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
