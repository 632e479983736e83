#include "app/desktop/schedule_timer.h"

#include <QTimer>
#include <ctime>

#include "app/collection/update_all.h"
#include "app/desktop/main_window.h"
#include "app/desktop/qt_text.h"
#include "app/messages/update_notification.h"

namespace {

// The local time of a time point of the schedule's clock.
std::tm LocalTimeOf(ScheduleClock::time_point at) {
  const auto wall = std::chrono::system_clock::now() +
                    std::chrono::duration_cast<std::chrono::system_clock::duration>(at - ScheduleClock::now());
  const std::time_t seconds = std::chrono::system_clock::to_time_t(wall);
  std::tm local{};
  localtime_r(&seconds, &local);
  return local;
}

}  // namespace

std::function<void()> RunUpdateSchedule(const WorkflowPtr& workflow, MainWindow& window,
                                        std::chrono::milliseconds hourLength,
                                        std::chrono::milliseconds lookEvery) {
  workflow->schedule.Begin(ScheduleClock::now(), hourLength);
  // The window holds the workflow for as long as it lives; the look holds it only weakly.
  const std::weak_ptr<Workflow> weak = workflow;
  auto look = [weak, &window] {
    const WorkflowPtr held = weak.lock();
    if (!held) return;
    const std::optional<ScheduleClock::time_point> due = LookAtSchedule(held);
    window.ShowNextUpdate(due ? ToQt(NextUpdateStatus(LocalTimeOf(*due), *due <= ScheduleClock::now()))
                              : QString());
  };
  auto* timer = new QTimer(&window);
  QObject::connect(timer, &QTimer::timeout, &window, look);
  timer->start(static_cast<int>(lookEvery.count()));
  look();
  return look;
}
