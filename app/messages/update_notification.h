#pragma once
// What the window tells the desktop (a notification outside the window) when an update it
// started on its own schedule has ended, and what its status bar says of the next one. GBK,
// as the tool holds every text.

#include <ctime>

#include "app/messages/batch_summary.h"
#include "common/text_types.h"

// The new works and from how many authors ("3位作者有12个新作品"), then, on a line of its
// own, what failed: the authors that could not be updated and why, those whose list was
// cut short, those with works not complete. Empty when nothing new came and nothing failed:
// no notification then.
Text UpdateNotificationText(const UpdateReport& report);

// The status bar's word on the next update of the schedule, due at the local time due
// ("下次自动更新 12-14 16:30"); overdue: it waits for the press that runs.
Text NextUpdateStatus(const std::tm& due, bool overdue);

