#pragma once
// The second source of works: the service's own web pages in the system's browser (the web
// session). A work is looked up through its page (https://<web host>/video/<id>), an
// author's works are listed through the author's page (/user/<sec_uid>): the page signs its
// own requests, and the answers of its requests to the detail and post APIs are read from
// the network (browser_page.h) and then as the direct route's are (service_answers.h).
// Trawlix computes no signature.
//
// Its calls come from a collection's worker and every wait is bounded, so a page that never
// answers, or a browser that goes, ends as a page without works and never holds a later
// collection.

#include <functional>
#include <memory>
#include <set>

#include "app/browser/page_inbox.h"
#include "app/browser/web_session.h"
#include "app/works/work_source.h"

class BrowserPage;

class PageSource : public WorkSource {
 public:
  // tell: shows a notice (a page that needs the user). Making one starts no browser.
  PageSource(WebSession& session, std::function<void(const Text&)> tell);
  ~PageSource() override;
  PageSource(const PageSource&) = delete;
  PageSource& operator=(const PageSource&) = delete;

  // A link that carries its work's id; a short link needs the direct route.
  LinkedWorkId WorkIdOfLink(const Text& link) override;
  // The work's page, and the detail answer of its own request.
  WorkLookup LookupWork(const Text& workId) override;
  // An author's posts through the author's page, from the newest works (pinned ones first),
  // whatever the list's start: the first page opens the author's page afresh and gives its
  // first answer; each later one scrolls the list and gives the next answer's works that
  // were not handed out before. Only answers to the list of this author count, and of them
  // only this author's works. End when an answer says has_more 0; Stalled, with why, when
  // several scrolls in a row bring nothing new, the user closed the page's window, the page
  // needs a user that no window can show, or there is no browser.
  std::unique_ptr<WorksListing> List(const WorksList& list) override;

 private:
  enum class Waited { Answer, TimeUp, Closed };
  class AuthorListing;

  // The next answer of the author's page: after the work lastHandedOut (which this source
  // handed out last, on the page still open), by scrolling; otherwise from a fresh page.
  WorksPage AuthorPage(const Text& secUid, const Text& lastHandedOut);

  // Opens a fresh page at address; false (and why, in stall_) when there is none.
  bool OpenPage(const Text& address);
  // Waits for the next answer of path; a page that needs the user is brought to the front
  // with a notice, and waited for longer.
  Waited WaitForAnswer(const char* path, int milliseconds, PageInbox::Answer& answer);
  Waited WaitInInbox(const char* path, int milliseconds, bool forUser, PageInbox::Answer& answer);
  // Shows the page to the user with a notice; false when no window can show it.
  bool BringToUser();
  WorksPage StalledPage() const;

  WebSession& session_;
  const std::function<void(const Text&)> tell_;
  std::unique_ptr<BrowserPage> page_;
  std::shared_ptr<PageInbox> inbox_;
  PageStall stall_ = PageStall::NoNewWorks;  // why the page brought nothing, when it did not

  // The author's page as this source listed it.
  Text listedSecUid_;
  Text lastHandedOut_;
  std::set<Text> handedOut_;
  int answersHandedOut_ = 0;
  bool waitedForUser_ = false;
  bool toldNoBrowser_ = false;
};
