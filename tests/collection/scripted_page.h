#pragma once
// The service's web pages as the page route reads them, without an engine: an author's page
// answers its works newest first, pinned ones heading the first answer, perAnswer works an
// answer as the list scrolls; a work's page answers the work. It knows the authors it is
// given (by sec_uid), each as the test last replaced it.

#include <map>
#include <mutex>
#include <string>

#include "app/works/work_source.h"
#include "tests/support/fake_douyin_service.h"

class ScriptedPage : public WorkSource {
 public:
  ScriptedPage(const FakeDouyinService& service, const FakeAuthor& author, size_t perAnswer);

  LinkedWorkId WorkIdOfLink(const Text&) override { return {}; }
  WorkLookup LookupWork(const Text& workId) override;
  ListLookup LookupList(const WorksList&) override { return {}; }
  // The author's page from its newest works: each listing opens it afresh, then scrolls.
  std::unique_ptr<WorksListing> List(const WorksList& list) override;

  // Answers from this answer on (0: the first) are Stalled.
  void StallAt(int answer);
  // Adds an author, or replaces the one of the same sec_uid.
  void Replace(const FakeAuthor& author);
  int Opened() const;  // pages opened
  int Asked() const;   // answers asked, opening ones among them
  int Lookups() const;
  // The work as the page's answers give it.
  Work WorkOf(const FakeWork& w) const;

 private:
  Work WorkOf(const FakeAuthor& author, const FakeWork& w) const;
  // The next answer after the work lastHandedOut; other than the last work handed out, the
  // first answer of a page opened afresh.
  WorksPage Answer(const Text& secUid, const Text& lastHandedOut);

  const FakeDouyinService& service_;
  const size_t perAnswer_;
  mutable std::mutex mutex_;
  std::map<std::string, FakeAuthor> authors_;  // by sec_uid
  Text last_;
  size_t answer_ = 0;
  int stallAt_ = -1;
  int opened_ = 0, asked_ = 0, lookups_ = 0;
};
