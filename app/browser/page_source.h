#pragma once
// The second source of works: the service's own web pages in the system's browser (the web
// session). A work is looked up through its page (https://<web host>/video/<id>), an
// author's works are listed through the author's page (/user/<sec_uid>), a 合集 through its
// page (/collection/<mix_id>), an author's likes through the author's page on its 喜欢 tab,
// the user's own likes and favourites through the user's own page on those tabs: the page
// signs its own requests, and the answers of its requests to the APIs are read from the
// network (browser_page.h) and then as the direct route's are (service_answers.h). Trawlix
// computes no signature.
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

  // A link that carries its work's id, or a list's link; a short link needs the direct route.
  LinkedWorkId WorkIdOfLink(const Text& link) override;
  // The work's page, and the detail answer of its own request.
  WorkLookup LookupWork(const Text& workId) override;
  // A 合集 by its page's mix/detail answer, an author's likes by the profile answer of the
  // author's page on its 喜欢 tab; the user's own lists are there when the session holds a
  // login (no page is opened for them).
  ListLookup LookupList(const WorksList& list) override;
  // A list through its page, from its beginning (an author's posts from the newest works,
  // pinned ones first, whatever the list's start): the first page opens the list's page
  // afresh and gives its first answer; each later one scrolls the list and gives the next
  // answer's works that were not handed out before. Only answers to this list count (by the
  // request's sec_user_id or mix_id), and of an author's posts only the author's works, of a
  // 合集 only its episodes. End when an answer says has_more 0; Stalled, with why, when
  // several scrolls in a row bring nothing new, the user closed the page's window, the page
  // needs a user that no window can show, or there is no browser.
  std::unique_ptr<WorksListing> List(const WorksList& list) override;

 private:
  enum class Waited { Answer, TimeUp, Closed };
  class Listing;

  // How a list is read on its page.
  struct PageList {
    Text address;          // the page
    const char* path = nullptr;  // the API path whose answers are the list's
    std::string queryKey;  // the query item of the list's requests that names it; empty: none
    std::string queryValue;
    ListOrder order = ListOrder::NewestPosts;
    Text onlyAuthor;  // only this author's works count; empty: anyone's
    Text onlyMix;     // only this 合集's episodes count; empty: any work
  };
  static PageList PageListOf(const WorksList& list, const ServiceEndpoints& endpoints);

  // The next answer of the list's page: after the work lastHandedOut (which this source
  // handed out last, on the page still open), by scrolling; otherwise from a fresh page.
  WorksPage ListAnswer(const PageList& list, const Text& lastHandedOut);
  // Opens the page at address and reads the first answer of path whose request's key is
  // value; false when none came.
  bool FirstAnswerAbout(const Text& address, const char* path, const std::string& key,
                        const std::string& value, PageInbox::Answer& answer);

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

  // The list's page as this source listed it.
  Text listedAddress_;
  Text lastHandedOut_;
  std::set<Text> handedOut_;
  int answersHandedOut_ = 0;
  bool waitedForUser_ = false;
  bool toldNoBrowser_ = false;
};
