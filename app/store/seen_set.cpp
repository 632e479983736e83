/*
 * Every call on the set of taken work ids holds the one mutex, so calls may overlap.
 */
#include "app/store/seen_set.h"

bool SeenSet::Add(std::string_view key) {
  std::lock_guard lock(mutex_);
  return members_.emplace(key).second;
}

void SeenSet::Remove(std::string_view key) {
  std::lock_guard lock(mutex_);
  members_.erase(std::string(key));
}

std::size_t SeenSet::Size() const {
  std::lock_guard lock(mutex_);
  return members_.size();
}
