#pragma once
// What one row of the list downloads and how its last attempts ended: for the download, the
// verify pass and the row's tooltip.

#include <optional>
#include <vector>

#include "app/platform/resource_download.h"
#include "app/saving/work_plan.h"

struct RowDownload {
  // The files the row's work owes, each with its addresses as the reader keeps them from the
  // service's url_list, in its order; no parts for a row without a plan.
  WorkPlan plan;
  // The last attempt on each part, by its place in plan.parts; nullopt until one ran.
  std::vector<std::optional<DownloadOutcome>> lastOutcomes;
};
