#pragma once
// When "更新全部作者" is due on the window's schedule: every "自动更新间隔" hours
// (app/store/auto_update.h), counted from the end of the last update (a press of the button
// or of the schedule), or from when the schedule began before any. Only the clock: the
// update's driver presses (LookAtSchedule, update_all.h).

#include <chrono>
#include <mutex>
#include <optional>

#include "common/text_types.h"

using ScheduleClock = std::chrono::steady_clock;

// When the schedule presses next. Any thread; the workflow holds one.
class UpdateSchedule {
 public:
  // The schedule begins now (the window shows), hours of hourLength each (an hour; a test
  // makes it shorter). Before, it never presses.
  void Begin(ScheduleClock::time_point now, std::chrono::milliseconds hourLength);
  // An update ended: the next interval counts from now.
  void UpdateEnded(ScheduleClock::time_point now);
  // When the next update is due with an interval of hours; nullopt with 0 hours, or before
  // the schedule began.
  std::optional<ScheduleClock::time_point> Due(int hours) const;
  // A refused value of the key is told once, until the key holds another value: true when
  // value is to be told now. The empty value (none refused) forgets the last one.
  bool TellRefusal(const Text& value);

 private:
  mutable std::mutex mutex_;
  bool begun_ = false;
  std::chrono::milliseconds hourLength_{0};
  ScheduleClock::time_point lastEnd_;
  Text refusalTold_;
};
