#pragma once
// What each row of the work list downloads and how its last attempt ended, kept in one place
// for the download workers, the verify pass and the row's tooltip. The file a row is saved to
// stays with the row itself (Desktop::RowFile).
//
// Safe from any thread: the listing sets a row's mirrors before its download starts, the
// download worker and the verify pass set its outcome.

#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "app/platform/resource_download.h"
#include "common/text_types.h"

struct RowDownload {
  // The video's addresses as ReadAddressList keeps them from the service's url_list, in
  // its order.
  std::vector<Text> mirrors;
  // The last attempt on them; nullopt until one ran.
  std::optional<DownloadOutcome> lastOutcome;
};

class RowDownloads {
 public:
  void SetMirrors(int row, std::vector<Text> mirrors);
  // Empty for a row without mirrors.
  std::vector<Text> Mirrors(int row) const;
  void SetOutcome(int row, DownloadOutcome outcome);
  std::optional<DownloadOutcome> LastOutcome(int row) const;

 private:
  mutable std::mutex mutex_;
  std::map<int, RowDownload> rows_;
};
