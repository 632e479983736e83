// What a work the listing meets is to the archive, as a table of cases.

#include <gtest/gtest.h>

#include "app/collection/work_standing.h"

namespace {

TEST(WorkStandingTest, EveryCombinationOfFactsStandsAsTheArchiveWants) {
  using S = WorkStanding;
  const struct {
    DatePlace place;
    bool recorded, videoMissing, partsMissing, takenBefore;
    WorkStanding want;
  } cases[] = {
      // Outside the range nothing else counts, not even an owed record.
      {DatePlace::Older, false, false, false, false, S::BeforeRange},
      {DatePlace::Older, true, true, false, true, S::BeforeRange},
      {DatePlace::Newer, false, false, false, false, S::AfterRange},
      {DatePlace::Newer, true, false, true, true, S::AfterRange},
      // Recorded: owed when a file is missing, whatever the seen set says.
      {DatePlace::Inside, true, true, false, true, S::Owed},
      {DatePlace::Inside, true, true, false, false, S::Owed},
      {DatePlace::Inside, true, false, true, true, S::Owed},
      {DatePlace::Inside, true, false, false, true, S::Known},
      // Recorded, and the start-up fill has not reached it yet: still known.
      {DatePlace::Inside, true, false, false, false, S::Known},
      // Not recorded: new unless taken already (another section, an earlier page).
      {DatePlace::Inside, false, false, false, false, S::New},
      {DatePlace::Inside, false, false, false, true, S::Known},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.place) << c.recorded << c.videoMissing
                                    << c.partsMissing << c.takenBefore);
    EXPECT_EQ(StandingOf({c.place, c.recorded, c.videoMissing, c.partsMissing, c.takenBefore}), c.want);
  }
}

}  // namespace
