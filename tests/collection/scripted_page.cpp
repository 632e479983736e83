/*
 * ScriptedPage plays the page route for tests: List gives each listing a Listing that remembers
 * the last work it got, and Answer compares that with the page's own last handed-out work to
 * decide whether to open the page afresh or scroll one answer further. The page's position, its
 * authors and its counters sit under mutex_ and are shared, so listings on several threads step
 * one page, and a listing that falls out of step reopens it.
 */
#include "tests/collection/scripted_page.h"

#include <algorithm>
#include <vector>

#include "fields/local_utf8.h"

ScriptedPage::ScriptedPage(const FakeDouyinService& service, const FakeAuthor& author,
                           size_t perAnswer)
    : service_(service), perAnswer_(perAnswer) {
  authors_[author.secUid] = author;
}

WorkLookup ScriptedPage::LookupWork(const Text& workId) {
  std::lock_guard lock(mutex_);
  ++lookups_;
  WorkLookup lookup;
  lookup.verdict = DetailVerdict::NotFound;
  for (const auto& [secUid, author] : authors_) {
    for (const FakeWork& w : author.works) {
      // The loop does not stop at a match, so when several authors hold the id, the last in
      // sec_uid order gives the work.
      if (w.awemeId == workId) {
        lookup.verdict = DetailVerdict::Work;
        lookup.work = WorkOf(author, w);
      }
    }
  }
  return lookup;
}

std::unique_ptr<WorksListing> ScriptedPage::List(const WorksList& list) {
  class Listing : public WorksListing {
   public:
    Listing(ScriptedPage& page, Text secUid) : page_(page), secUid_(std::move(secUid)) {}
    WorksPage Next() override {
      WorksPage page = page_.Answer(secUid_, last_);
      page.order = ListOrder::NewestPosts;
      // Only a page of works moves the listing on; after End or Stalled it asks again from the
      // same work.
      if (page.verdict == PageVerdict::Works) last_ = page.works.back().id;
      return page;
    }

   private:
    ScriptedPage& page_;
    const Text secUid_;
    Text last_;
  };
  return std::make_unique<Listing>(*this, list.id);
}

WorksPage ScriptedPage::Answer(const Text& secUid, const Text& lastHandedOut) {
  std::lock_guard lock(mutex_);
  // An empty lastHandedOut, or one another listing has scrolled past, reopens the page at answer
  // 0.
  const bool opens = lastHandedOut.empty() || lastHandedOut != last_;
  answer_ = opens ? 0 : answer_ + 1;
  if (opens) ++opened_;
  ++asked_;
  WorksPage page;
  // Checked before the author is looked up, so a stalled answer says nothing of whether the author
  // is known; reopening resets answer_ to 0.
  if (stallAt_ >= 0 && answer_ >= static_cast<size_t>(stallAt_)) {
    page.verdict = PageVerdict::Stalled;
    return page;
  }
  const auto known = authors_.find(secUid);
  if (known == authors_.end()) {
    page.verdict = PageVerdict::End;
    return page;
  }
  const FakeAuthor& author = known->second;
  // Pinned works head the first answer; the others follow, newest first.
  std::vector<const FakeWork*> order;
  for (const FakeWork& w : author.works) {
    if (w.pinned) order.push_back(&w);
  }
  const size_t pinned = order.size();
  for (const FakeWork& w : author.works) {
    if (!w.pinned) order.push_back(&w);
  }
  // With 2 pinned works, perAnswer 3 and 10 works: answer 0 gives 0 to 5, answer 1 gives 5 to 8,
  // answer 2 gives 8 to 10 and is last, and answer 3 is empty, so End.
  const size_t from = answer_ == 0 ? 0 : std::min(order.size(), pinned + answer_ * perAnswer_);
  const size_t to = std::min(order.size(), (answer_ == 0 ? pinned : from) + perAnswer_);
  page.verdict = PageVerdict::Works;
  for (size_t i = from; i < to; ++i) page.works.push_back(WorkOf(author, *order[i]));
  page.last = to == order.size();
  if (page.works.empty()) {
    page.verdict = PageVerdict::End;
  } else {
    last_ = page.works.back().id;
  }
  return page;
}

void ScriptedPage::StallAt(int answer) {
  std::lock_guard lock(mutex_);
  stallAt_ = answer;
}

void ScriptedPage::Replace(const FakeAuthor& author) {
  std::lock_guard lock(mutex_);
  authors_[author.secUid] = author;
}

int ScriptedPage::Opened() const {
  std::lock_guard lock(mutex_);
  return opened_;
}

int ScriptedPage::Asked() const {
  std::lock_guard lock(mutex_);
  return asked_;
}

int ScriptedPage::Lookups() const {
  std::lock_guard lock(mutex_);
  return lookups_;
}

Work ScriptedPage::WorkOf(const FakeWork& w) const {
  std::lock_guard lock(mutex_);
  for (const auto& [secUid, author] : authors_) {
    for (const FakeWork& own : author.works) {
      if (own.awemeId == w.awemeId) return WorkOf(author, w);
    }
  }
  // A work no author holds is built as the first author's.
  return WorkOf(authors_.begin()->second, w);
}

Work ScriptedPage::WorkOf(const FakeAuthor& author, const FakeWork& w) const {
  Work work;
  work.id = w.awemeId;
  work.title = Utf8ToLocal(w.desc);
  work.createTime = std::to_string(w.createTime);
  work.authorSecUid = author.secUid;
  work.authorNickname = Utf8ToLocal(author.nickname);
  for (const std::string& url : service_.PlayUrls(w.awemeId)) work.videoMirrors.push_back(url);
  work.playUrl = work.videoMirrors.front();
  work.pinned = w.pinned;
  return work;
}
