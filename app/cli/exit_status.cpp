/*
 * Turns a finished press's report into an exit status, checked in order: nothing to work on gives
 * kExitUsage, any failed lookup or author with failed works or a stopped listing gives
 * kExitSomethingLeft, otherwise kExitCollected.
 */
#include "app/cli/exit_status.h"

int CollectExitStatus(const BatchReport& report) {
  if (report.links == 0) return kExitUsage;
  if (!report.failedLinks.empty()) return kExitSomethingLeft;
  for (const BatchAuthor& author : report.authors) {
    if (author.failed > 0 || author.listingStopped) return kExitSomethingLeft;
  }
  return kExitCollected;
}

int UpdateExitStatus(const UpdateReport& report) {
  if (report.sections == 0) return kExitUsage;
  if (!report.unreachable.empty()) return kExitSomethingLeft;
  for (const UpdatedAuthor& author : report.updated) {
    if (author.failed > 0 || author.listingStopped) return kExitSomethingLeft;
  }
  return kExitCollected;
}
