// When the window's own update is due: an interval after the end of the last update, or
// after the schedule began before any; never before it began, never with 0 hours.

#include "app/collection/update_schedule.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TEST(UpdateScheduleTest, DueAnIntervalAfterTheLastUpdateEnded) {
  UpdateSchedule schedule;
  const ScheduleClock::time_point start{};
  EXPECT_EQ(schedule.Due(6), std::nullopt) << "not begun: the window is not up";
  schedule.Begin(start, 1h);
  EXPECT_EQ(schedule.Due(0), std::nullopt) << "off";
  EXPECT_EQ(schedule.Due(6), start + 6h) << "from the start, before any update";
  // A press of the button, or the schedule's own: the interval counts from its end.
  schedule.UpdateEnded(start + 2h);
  EXPECT_EQ(schedule.Due(6), start + 8h);
  EXPECT_EQ(schedule.Due(1), start + 3h) << "a changed interval counts from the same end";
  // Hours as a test counts them.
  schedule.Begin(start, 200ms);
  EXPECT_EQ(schedule.Due(3), start + 600ms);
}

TEST(UpdateScheduleTest, ARefusedValueIsToldOnceUntilTheKeyChanges) {
  UpdateSchedule schedule;
  EXPECT_FALSE(schedule.TellRefusal(""));
  EXPECT_TRUE(schedule.TellRefusal("abc"));
  EXPECT_FALSE(schedule.TellRefusal("abc"));
  EXPECT_TRUE(schedule.TellRefusal("xyz"));
  EXPECT_FALSE(schedule.TellRefusal(""));
  EXPECT_TRUE(schedule.TellRefusal("xyz")) << "bad again after a good value";
}

}  // namespace
