#pragma once
// The links of one press of "采集" and what became of each. They are collected one after
// another, each as a whole collection of its author; the record is read for the summary of
// the batch at its end. Written by one collection at a time, read by the next.

#include <mutex>
#include <optional>
#include <set>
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

class CollectionBatch {
 public:
  // A new batch of these links, in the order given; the one before is forgotten.
  void Begin(std::vector<Text> links);
  // Moves on to the next link and returns it; nullopt when every link has had its turn.
  std::optional<Text> Advance();
  int LinkCount() const;

  // Whether an earlier link of the batch collected the author of this sec_uid.
  bool Collected(const Text& secUid) const;
  // What became of the current link.
  void AddAuthor(const Text& secUid, BatchAuthor author);
  void AddFailedLink(const Text& reason);
  void AddSkippedLink(const Text& nickname);

  BatchReport Report() const;

 private:
  mutable std::mutex mutex_;
  std::vector<Text> links_;
  int current_ = -1;
  std::set<Text> authorsCollected_;  // sec_uid
  BatchReport report_;
};

// The notice a batch of several links ends with: the totals, then per author the works
// collected and the videos that failed, then the skipped links and the failed links, each
// with its place in the batch and why. Of each kind the first 50 are named, the others
// counted.
Text BatchSummaryNotice(const BatchReport& report);
