#pragma once
// The window's schedule of "更新全部作者" (app/collection/update_schedule.h, pressed by
// LookAtSchedule of update_all.h) on a timer of the window thread: begun when called, looked at every lookEvery, and whenever the returned
// function is called (after "设置" saved a new interval). The status bar shows when the next
// update is due.

#include <chrono>
#include <functional>

#include "app/collection/workflow.h"

class MainWindow;

// hourLength: how long an hour of "自动更新间隔" lasts (an hour; a test shortens it). Returns
// the look, to call when the interval may have changed.
std::function<void()> RunUpdateSchedule(const WorkflowPtr& workflow, MainWindow& window,
                                        std::chrono::milliseconds hourLength = std::chrono::hours(1),
                                        std::chrono::milliseconds lookEvery = std::chrono::seconds(20));
