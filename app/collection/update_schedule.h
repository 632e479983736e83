#pragma once
// "更新全部作者" on a schedule while the window is open. Every "自动更新间隔" hours
// (app/store/auto_update.h), counted from the end of the last update (a press of the button
// or of the schedule), or from when the schedule began before any, the window presses it
// itself, once no press runs. The window's timer looks now and then (LookAtSchedule), on
// the window thread; the update runs on its worker as the button's does, and when it
// brings new works or something fails, the desktop is told in a notification.

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

#include "common/text_types.h"

struct Workflow;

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

// The window's look at the schedule, on the window thread: reads "自动更新间隔" afresh (a
// refused value: its notice, once, and no schedule) and, when an update is due and no press
// holds the gate, starts one as "更新全部作者" does. Without a save folder, or without an
// author in the database, it starts nothing and asks nothing (the interval counts anew).
// Returns when the next update is due; nullopt when none is scheduled.
std::optional<ScheduleClock::time_point> LookAtSchedule(const std::shared_ptr<Workflow>& workflow);
