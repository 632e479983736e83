#pragma once
// The process-wide state that the workflow's threads share.
//
// Every text field is a LockedText: a read gets a whole copy and a write replaces the whole
// text under the field's own lock, so no value is ever seen half-written (the save folder
// may change from the window thread during a collection). Counters are atomic.
//
// The JSON document the lookup and listing parse into is not here: it belongs to the
// workflow that uses it, one worker at a time.

#include <atomic>
#include <cstdint>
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
  explicit CollectorState(Text programDirectory);

  // The database beside the program, path built afresh from the program directory.
  CollectionDatabase Database() const;

  const Text programDirectory;

  LockedText databasePath;
  SeenSet seenSet;
  LockedText saveFolder;
  LockedText workId;
  LockedText secUid;
  LockedText createTime;
  LockedText nickname;
  LockedText playUrl;
  LockedText workTitle;
  // The current collection's rows start at firstRow; listedCount counts them and
  // failedCount those whose video is missing after the verify pass. Both start again at 0
  // with each collection, so the summary tells of that collection alone.
  std::atomic<int> firstRow{0};
  std::atomic<int> listedCount{0};
  std::atomic<int> lastRow{0};
  std::atomic<int> currentRow{0};
  LockedText currentFilePath;
  std::atomic<int> failedCount{0};
  // The user's cookie as read at the start of the current collection; empty when none is
  // set or the one set cannot be sent. Goes only to the service's hosts (ServiceSession).
  LockedText userCookie;
  // Why the current collection's listing stopped before the author's last work (a notice
  // text the summary ends with); empty when it did not.
  LockedText listingStopReason;
  // The highest record key of the author's section: read when the listing starts, raised
  // by each record it writes. A new work's number goes above it.
  std::atomic<std::int64_t> highestKey{0};
};

// Creates the one process-wide CollectorState (empty SeenSet) for programDirectory; runs
// once, on the window thread, before the window exists. Returns it.
CollectorState& InitGlobals(Text programDirectory);

// The state made by InitGlobals.
CollectorState& Globals();

// Drops the process-wide state. Only for an end without running workers: the window's
// close ends the process with EndProcess instead, since detached workers may still use it.
void ReleaseGlobals();
