#pragma once
// What the whole process shares: the database, the seen set and the save folder. What one
// collection knows (its author, its rows, its counts) is the collection's own
// (collection.h).
//
// Every text field is a LockedText: a read gets a whole copy and a write replaces the whole
// text under the field's own lock, so no value is ever seen half-written (the save folder
// may change from the window thread during a collection).

#include <memory>
#include <mutex>
#include <string_view>

#include "app/store/seen_set.h"
#include "common/text_types.h"

class CollectionDatabase;

class LockedText {
 public:
  Text Get() const {
    std::lock_guard lock(mutex_);
    return text_;
  }
  void Set(std::string_view text) {
    Text copy(text);
    std::lock_guard lock(mutex_);
    text_.swap(copy);
  }

 private:
  mutable std::mutex mutex_;
  Text text_;
};

struct CollectorState {
  // programDirectory: folder of the program, no trailing separator (tests give their own).
  // The database is the one beside it, or databaseFile when given (a run told another).
  explicit CollectorState(Text programDirectory, Text databaseFile = {});

  // The database of the run: beside the program unless another was named.
  CollectionDatabase Database() const;

  const Text programDirectory;
  const Text databaseFile;

  LockedText databasePath;
  // The work ids of every record: what no collection takes as new again.
  SeenSet seenSet;
  // Where the authors' folders go, ending with "/"; empty until one is chosen.
  LockedText saveFolder;
};
