#pragma once
// How a run of the command line ends, as its exit status: a pure function of what became of
// the press, so a timer or a script can tell the cases apart.

#include "app/messages/batch_summary.h"

// Everything was collected (an author whose works are all gone, or that an earlier section
// already updated, leaves nothing to collect and counts as done).
inline constexpr int kExitCollected = 0;
// Something was left: a work not complete, a list cut short, a link or author that could not
// be looked up.
inline constexpr int kExitSomethingLeft = 1;
// Bad usage, no link found, no author to update, or a database the run cannot use.
inline constexpr int kExitUsage = 2;
// Another Trawlix holds the database (EX_TEMPFAIL: try again later); nothing was written.
inline constexpr int kExitDatabaseHeld = 75;

// The status of a press of "采集" (a report of no link: kExitUsage).
int CollectExitStatus(const BatchReport& report);
// The status of a press of "更新全部作者" (a report of no section: kExitUsage).
int UpdateExitStatus(const UpdateReport& report);
