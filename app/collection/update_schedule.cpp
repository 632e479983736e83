/*
 * Keeps the schedule's state under one mutex so any thread may ask it. Due adds hours times
 * hourLength to the last end: 6 hours of one hour from an end at T gives T+6h.
 */
#include "app/collection/update_schedule.h"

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
  // The same value again is told once only; a new nonempty one is told, and the empty one only
  // resets.
  if (value == refusalTold_) return false;
  refusalTold_ = value;
  return !value.empty();
}
