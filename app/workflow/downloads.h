#pragma once
// Downloads of the rows' videos and the verify pass that closes a collection.

#include "app/workflow/workflow.h"

class DownloadProgressRegistry;

// Body of a DownloadWorker: the video at playUrl into filePath (both copies taken when the
// worker was started). True when the whole video is in place; a failed transfer leaves an
// empty file, an unwritable path no file. With a registry, the transfer's progress is kept
// there under row from start to end, for the list to paint.
bool DownloadRowFile(const Text& playUrl, const Text& filePath,
                     const DownloadSettings& settings = {},
                     DownloadProgressRegistry* progress = nullptr, int row = -1);

// Starts a detached DownloadWorker for one row. Until it ends, the verify pass waits for it
// instead of downloading the same file a second time.
void StartDownloadWorker(const WorkflowPtr& workflow, const Text& playUrl, const Text& filePath,
                         int row = -1);

// Waits until no DownloadWorker started for filePath is still running.
void WaitForDownloadWorkers(const Text& filePath);

// Body of the VerifyWorker: visits the rows of the collection that started it, each against
// the file the row keeps, downloads again what is empty or missing, marks each row "真" (a
// non-empty file is there) or "假" (not, after its own attempt, counted in failedCount),
// gives the collect button back and shows the summary of that collection.
void VerifyDownloads(const WorkflowPtr& workflow);
