#pragma once
// The links of one press of "采集" and what became of each: they are collected one after
// another, each as a whole collection of its author, and a press of several links ends with
// one summary of them all (app/messages/batch_summary.h). One worker's object.

#include <set>
#include <vector>

#include "app/messages/batch_summary.h"
#include "common/text_types.h"

class CollectionBatch {
 public:
  // The links in the order given (at least one).
  explicit CollectionBatch(std::vector<Text> links);

  const std::vector<Text>& Links() const { return links_; }

  // Whether a link of the batch collected the author of this sec_uid.
  bool Collected(const Text& secUid) const;
  // What became of the link at place `link` (from 0).
  void AddAuthor(int link, const Text& secUid, BatchAuthor author);
  void AddFailedLink(int link, const Text& reason);
  void AddSkippedLink(int link, const Text& nickname, bool list = false);

  const BatchReport& Report() const { return report_; }

 private:
  std::vector<Text> links_;
  std::set<Text> authorsCollected_;  // sec_uid
  BatchReport report_;
};
