#pragma once
// The work ids already taken: decides whether the listing treats a work as new.

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>

#include "common/text_types.h"

class SeenSet {
 public:
  // Adds key when it is not a member yet: true when added, false when already there.
  // Members compare as exact bytes (case-sensitive, no trimming); "" is a valid member.
  // Safe from any thread: the start-up fill and the listing may run at the same time.
  bool Add(std::string_view key);

  // Takes key out again: a work the listing met but could not record is not taken, and a
  // later collection meets it as new.
  void Remove(std::string_view key);

  std::size_t Size() const;

 private:
  mutable std::mutex mutex_;
  std::unordered_set<std::string> members_;
};
