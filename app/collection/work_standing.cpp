#include "app/collection/work_standing.h"

WorkStanding StandingOf(const WorkFacts& facts) {
  // Outside the range nothing else counts: such a work is never taken, so a later
  // collection without the range takes it.
  if (facts.place == DatePlace::Older) return WorkStanding::BeforeRange;
  if (facts.place == DatePlace::Newer) return WorkStanding::AfterRange;
  // A recorded work counts as known also while the start-up fill has not reached it.
  if (facts.recorded) {
    return facts.videoMissing || facts.partsMissing ? WorkStanding::Owed : WorkStanding::Known;
  }
  return facts.takenBefore ? WorkStanding::Known : WorkStanding::New;
}
