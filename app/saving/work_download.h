#pragma once
// The download of a work's parts: the files of its plan not on disk, one after another.

#include <cstddef>
#include <vector>

#include "app/platform/resource_download.h"
#include "app/saving/work_plan.h"
#include "common/text_types.h"

class DownloadProgressSink;

// Saves the parts of plan at the places missing (as MissingParts gives them), in that order,
// each with SavePart and headerLines; gives each one's outcome, in the same order. A live
// photo's moving part is asked for only once its still is on disk (otherwise its outcome's
// file is NotTried): alone, "<n>、<title>_<k>.mp4" could pass for the work's video in a later
// run. With a progress sink, the row's progress is told there from the first part's start
// to the last one's end: the bytes of those parts together.
std::vector<DownloadOutcome> DownloadWorkParts(const WorkPlan& plan,
                                               const std::vector<std::size_t>& missing,
                                               const std::vector<Text>& headerLines,
                                               const DownloadSettings& settings = {},
                                               DownloadProgressSink* progress = nullptr,
                                               int row = -1);
