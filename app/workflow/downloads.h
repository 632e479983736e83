#pragma once
// Downloads of the rows' videos and the verify pass that closes a collection.

#include <vector>

#include "app/workflow/workflow.h"

class DownloadProgressRegistry;

// The video that mirrors offer (each address in order, the first first, each request with
// headerLines) into filePath. The outcome tells whether the whole video is in place and,
// per address, why it gave none; a failed download leaves an empty file, an unwritable path
// no file. With a registry, the transfer's progress is kept there under row from start to
// end, for the list to paint: one entry for the whole series of addresses.
DownloadOutcome DownloadRowFile(const std::vector<Text>& mirrors,
                                const std::vector<Text>& headerLines, const Text& filePath,
                                const DownloadSettings& settings = {},
                                DownloadProgressRegistry* progress = nullptr, int row = -1);

// The video of row from the addresses the listing kept for it (Workflow::rowDownloads) into
// filePath, with the headers of every video request and the row's progress shown; the
// outcome is kept as the row's last. True when the whole video is in place.
bool DownloadRowVideo(Workflow& workflow, int row, const Text& filePath);

// Starts a detached DownloadWorker that runs DownloadRowVideo for one row. Until it ends, the
// verify pass waits for it instead of downloading the same file a second time.
void StartDownloadWorker(const WorkflowPtr& workflow, const Text& filePath, int row);

// Waits until no DownloadWorker started for filePath is still running.
void WaitForDownloadWorkers(const Text& filePath);

// Body of the VerifyWorker: visits the rows of the collection that started it, each against
// the file the row keeps, downloads again what is empty or missing, marks each row "真" (a
// non-empty file is there) or "假" (not, after its own attempt, counted in failedCount, with
// a tooltip that says why), gives the collect button back and shows the summary of that
// collection, followed by why its listing stopped early and how many videos failed.
void VerifyDownloads(const WorkflowPtr& workflow);
