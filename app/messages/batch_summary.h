#pragma once
// What became of each link of one press of "采集" with several links, and of each author of
// one press of "更新全部作者", and the notices that sum them up at their end.

#include <ctime>
#include <vector>

#include "common/text_types.h"

// An author the batch collected: what its collection's summary said.
struct BatchAuthor {
  int link = 0;  // the place of its link in the batch, from 0
  Text nickname;
  int listed = 0;
  int failed = 0;
  bool listingStopped = false;  // the service refused or dropped the listing before its end
  bool list = false;  // a list (a 合集, likes, favourites), named by its title
};

// A link that gave no author, and why in a few words.
struct BatchFailedLink {
  int link = 0;
  Text address;
  Text reason;
};

// A link whose author (or list) an earlier link of the batch had collected.
struct BatchSkippedLink {
  int link = 0;
  Text nickname;
  bool list = false;  // a list, named by its title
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

// An author of the database the update collected.
struct UpdatedAuthor {
  Text nickname;
  int listed = 0;  // works listed: new ones and those owed a file
  int failed = 0;
  bool listingStopped = false;
  int newWorks = 0;  // of the listed: the new ones
};

// An author the update could not collect, and why in a few words.
struct UnreachableAuthor {
  Text nickname;
  Text reason;
};

// An author whose records the update asked were all gone (deleted, or made private).
struct GoneAuthor {
  Text nickname;
  int asked = 0;    // how many of its records were asked, the highest keys first
  bool all = true;  // those were all its records
};

struct UpdateReport {
  int sections = 0;  // the author sections of the database, those left out among them
  std::vector<UpdatedAuthor> updated;
  // The recorded works asked are gone: the author cannot be learned, and nothing of the
  // archive was touched.
  std::vector<GoneAuthor> gone;
  std::vector<UnreachableAuthor> unreachable;
  // Sections whose author an earlier section of the same press had updated.
  std::vector<Text> repeated;
  int leftOut = 0;  // sections that hold "不更新=1"
  int lists = 0;    // of the sections, those of lists (holding "来源")
};

// The notice a press of "更新全部作者" ends with: the totals, then each author that brought
// works, failed downloads or a listing cut short (the others counted), the gone authors,
// those that could not be reached and why, the repeated ones, and how many were left out.
// Of each kind the first 50 are named, the others counted.
Text UpdateSummaryNotice(const UpdateReport& report);

// What the status bar says of a press of "更新全部作者" that ended at the local time ended:
// when, the works it collected and from how many authors (or that there were none), the
// downloads that failed and the authors it could not update, e.g.
// "上次更新 12-14 10:31：采集了2位作者的7个作品，下载失败1个，1位作者没有更新".
Text LastUpdateStatus(const UpdateReport& report, const std::tm& ended);

// The message of a press of "更新全部作者" when the database holds no author to update.
Text NoAuthorsToUpdateMessage();
// Why a section without a work's record gives no author, in a few words.
Text NoRecordsReason();
// Why a section whose "来源" is no list's address is not updated, in a few words.
Text NoListSourceReason();
