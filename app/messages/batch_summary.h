#pragma once
// What became of each link of one press of "采集" with several links, and the notice that
// sums it up at its end.

#include <vector>

#include "common/text_types.h"

// An author the batch collected: what its collection's summary said.
struct BatchAuthor {
  int link = 0;  // the place of its link in the batch, from 0
  Text nickname;
  int listed = 0;
  int failed = 0;
  bool listingStopped = false;  // the service refused or dropped the listing before its end
};

// A link that gave no author, and why in a few words.
struct BatchFailedLink {
  int link = 0;
  Text address;
  Text reason;
};

// A link whose author an earlier link of the batch had collected.
struct BatchSkippedLink {
  int link = 0;
  Text nickname;
};

struct BatchReport {
  int links = 0;
  std::vector<BatchAuthor> authors;
  std::vector<BatchFailedLink> failedLinks;
  std::vector<BatchSkippedLink> skippedLinks;
};

// The notice a batch of several links ends with: the totals, then per author the works
// collected and the videos that failed, then the skipped links and the failed links, each
// with its place in the batch and why. Of each kind the first 50 are named, the others
// counted.
Text BatchSummaryNotice(const BatchReport& report);
