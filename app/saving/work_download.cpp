/*
 * Downloads the missing parts of a work's plan one after another with SavePart and collects each
 * outcome in the same order. A PartsProgress sums the bytes of those parts and passes the
 * work-wide figures to the sink between Begin and End. A moving picture is not asked for unless
 * the still at the place just before it is on disk.
 */
#include "app/saving/work_download.h"

#include "app/platform/file_system.h"
#include "app/saving/download_progress.h"
#include "app/saving/parts_progress.h"

namespace {

// The still of the live photo whose moving part is at place i: the part before it.
bool StillSaved(const WorkPlan& plan, std::size_t i) {
  // Place 0 has no part before it, so a moving picture there is never tried.
  if (i == 0) return false;
  const WorkPart& still = plan.parts[i - 1];
  return still.kind == PartKind::Picture && still.picture == plan.parts[i].picture &&
         !SavedPartFile(still).empty();
}

}  // namespace

std::vector<DownloadOutcome> DownloadWorkParts(const WorkPlan& plan,
                                               const std::vector<std::size_t>& missing,
                                               const std::vector<Text>& headerLines,
                                               const DownloadSettings& settings,
                                               DownloadProgressSink* progress, int row) {
  std::vector<DownloadOutcome> outcomes;
  // With nothing missing, the sink hears neither Begin nor End.
  if (missing.empty()) return outcomes;
  // Reporting needs both a sink and a row of zero or above.
  const bool shown = progress && row >= 0;
  if (shown) progress->Begin(row);
  PartsProgress sum(missing.size());
  for (std::size_t m = 0; m < missing.size(); ++m) {
    const std::size_t place = missing[m];
    const WorkPart& part = plan.parts[place];
    FileDownload saved;
    if (part.kind == PartKind::MovingPicture && !StillSaved(plan, place)) {
      saved.outcome.file = DownloadFailure::NotTried;
    } else {
      TransferProgress heard;
      if (shown) {
        // Progress is indexed by m, the part's position in missing, not by its place in the plan.
        heard = [&sum, m, progress, row](std::int64_t received, std::int64_t total) {
          const DownloadProgress work = sum.Update(m, received, total);
          progress->Update(row, work.received, work.total);
        };
      }
      saved = SavePart(part, headerLines, settings, heard);
    }
    // A failed or untried part ends with -1, so its length no longer keeps the work's total
    // unknown.
    sum.End(m, saved.outcome.ok ? FileSize(saved.path) : -1);
    outcomes.push_back(std::move(saved.outcome));
  }
  if (shown) progress->End(row);
  return outcomes;
}
