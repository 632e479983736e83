/*
 * Records what became of each link of one press in a BatchReport; AddAuthor also remembers the
 * sec_uid, so Collected can tell a later link that its author is already taken.
 */
#include "app/collection/collection_batch.h"

CollectionBatch::CollectionBatch(std::vector<Text> links) : links_(std::move(links)) {
  report_.links = static_cast<int>(links_.size());
}

bool CollectionBatch::Collected(const Text& secUid) const {
  return authorsCollected_.count(secUid) > 0;
}

void CollectionBatch::AddAuthor(int link, const Text& secUid, BatchAuthor author) {
  authorsCollected_.insert(secUid);
  author.link = link;
  report_.authors.push_back(std::move(author));
}

void CollectionBatch::AddFailedLink(int link, const Text& reason) {
  // at() throws std::out_of_range when link is no place among the links.
  report_.failedLinks.push_back({link, links_.at(static_cast<size_t>(link)), reason});
}

void CollectionBatch::AddSkippedLink(int link, const Text& nickname, bool list) {
  report_.skippedLinks.push_back({link, nickname, list});
}
