#pragma once
// Downloads of the rows' works and the verify pass that closes a collection.

#include <cstddef>
#include <vector>

#include "app/workflow/work_plan.h"
#include "app/workflow/workflow.h"

class DownloadProgressRegistry;

// Saves the parts of plan at the places missing (as MissingParts gives them), in that order,
// each with SavePart and headerLines; gives each one's outcome, in the same order. A live
// photo's moving part is asked for only once its still is on disk (otherwise its outcome's
// file is NotTried): alone, "<n>、<title>_<k>.mp4" could pass for the work's video in a later
// run. With a registry, the row's progress is kept there from the first part's start to the
// last one's end, for the list to paint: the bytes of those parts together.
std::vector<DownloadOutcome> DownloadWorkParts(const WorkPlan& plan,
                                               const std::vector<std::size_t>& missing,
                                               const std::vector<Text>& headerLines,
                                               const DownloadSettings& settings = {},
                                               DownloadProgressRegistry* progress = nullptr,
                                               int row = -1);

// The parts of row's work (Workflow::rowDownloads) not on disk, with the headers of every
// video request and the row's progress shown; each part's outcome is kept as its last. True
// when the work is complete afterwards.
bool DownloadRowWork(Workflow& workflow, int row);

// Starts a detached DownloadWorker that runs DownloadRowWork for one row, whose video is
// filePath. Until it ends, the verify pass waits for it instead of downloading the same
// files a second time.
void StartDownloadWorker(const WorkflowPtr& workflow, const Text& filePath, int row);

// Waits until no DownloadWorker started for filePath is still running.
void WaitForDownloadWorkers(const Text& filePath);

// Body of the VerifyWorker: visits the rows of the collection that started it, each against
// the files of its plan, downloads again what is empty or missing, marks each row "真" (its
// work complete) or "假" (not, after its own attempt, counted once in failedCount, with a
// tooltip that says why of each part) and ends the collection (EndCollection) with the
// summary of that collection, followed by why its listing stopped early and how many works
// failed.
void VerifyDownloads(const WorkflowPtr& workflow);
