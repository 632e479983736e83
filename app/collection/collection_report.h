#pragma once
// What became of one collection, kept when it ended: for the summary of a batch, and for
// whoever asks afterwards what a row of the list downloaded (tests, a later report).

#include <vector>

#include "app/saving/row_download.h"
#include "app/works/work.h"
#include "common/text_types.h"

// A row of the list a collection made: where it is, the number it shows and what its work
// downloads.
struct CollectedRow {
  int row = 0;  // in the window's list
  Text number;
  RowDownload download;
};

struct CollectionReport {
  // The work the link named, with its author; empty when the lookup gave none, and for a list.
  Work lookedUpWork;
  // What was collected: its section's name (the author's nickname, the list's title), and
  // what tells it from others (the author's sec_uid, the list's address).
  Text name;
  Text key;
  bool ofList = false;
  int listed = 0;
  int newWorks = 0;  // of the listed: works it recorded (the others were owed a file)
  int failed = 0;  // rows whose work is not complete after the verify pass
  int leftOutByDate = 0;  // works of the listing made outside the date range
  // Why the listing stopped before the author's last work; empty when it did not.
  Text listingStopReason;
  std::vector<CollectedRow> rows;

  // The plan and last outcomes of a row of the list; empty for a row of another collection.
  RowDownload DownloadOf(int row) const;
};
