#pragma once
// What a work the listing meets is to the archive: a pure function of what the collection
// knows of it, so the rule is one table of cases (tests/collection/work_standing_test.cpp).

// Where a work was made against the date range (always Inside without one).
enum class DatePlace { Inside, Newer, Older };

enum class WorkStanding {
  New,          // not taken before: a row, a record above the highest key, its download
  Owed,         // recorded, and a file of it is missing: a row under its record's key,
                // fetched from the page's fresh addresses (the record stays as it is)
  Known,        // recorded and whole, or taken already: nothing to do
  BeforeRange,  // made before the date range: passed over, and left unseen
  AfterRange,   // made after it: passed over, and left unseen
};

struct WorkFacts {
  DatePlace place = DatePlace::Inside;
  bool recorded = false;      // the section holds a record of it
  bool videoMissing = false;  // recorded, and no record of it has its video in the folder
  // Recorded with its video, and a part its plan names (a picture of an image post, the
  // chosen cover or music) is missing.
  bool partsMissing = false;
  bool takenBefore = false;  // already taken: the set of seen works held it
};

WorkStanding StandingOf(const WorkFacts& facts);
