#pragma once
// What each row of the work list downloads and how its last attempts ended, kept in one place
// for the download workers, the verify pass and the row's tooltip. The file a row is saved to
// stays with the row itself (Desktop::RowFile): its plan's video.
//
// Safe from any thread: the listing sets a row's plan before its download starts, the
// download worker and the verify pass set the outcomes of its parts.

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "app/platform/resource_download.h"
#include "app/workflow/work_plan.h"

struct RowDownload {
  // The files the row's work owes, each with its addresses as ReadAddressList keeps them
  // from the service's url_list, in its order; no parts for a row without a plan.
  WorkPlan plan;
  // The last attempt on each part, by its place in plan.parts; nullopt until one ran.
  std::vector<std::optional<DownloadOutcome>> lastOutcomes;
};

class RowDownloads {
 public:
  // A new plan forgets the outcomes of the one before.
  void SetPlan(int row, WorkPlan plan);
  void SetOutcome(int row, std::size_t part, DownloadOutcome outcome);
  // A copy of the row's plan and outcomes; an empty one for a row without a plan.
  RowDownload Of(int row) const;

 private:
  mutable std::mutex mutex_;
  std::map<int, RowDownload> rows_;
};
