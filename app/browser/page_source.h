#pragma once
// The second source of works: the service's own web pages in the web session. A work is
// looked up through its page (https://<web host>/video/<id>), an author's works are listed
// through the author's page (/user/<sec_uid>): the page signs its own requests, and the
// answers of its requests to the detail and post APIs are read as the direct route's are
// (service_answers.h). Trawlix computes no signature.
//
// Its calls come from a collection's worker: each step is handed to the window thread,
// where the engine lives, and every wait is bounded, so a page that never answers ends as
// a page without works and never holds the window or a later collection.

#include <functional>
#include <memory>
#include <set>

#include "app/works/work_source.h"

class EnginePage;
class WebSession;
struct PageInbox;
struct WebSessionSettings;

class PageSource : public WorkSource {
 public:
  // tell: shows a notice (a page that needs the user). Making one starts no engine.
  PageSource(WebSession& session, std::function<void(const Text&)> tell);
  ~PageSource() override;
  PageSource(const PageSource&) = delete;
  PageSource& operator=(const PageSource&) = delete;

  // A link that carries its work's id; a short link needs the direct route.
  LinkedWorkId WorkIdOfLink(const Text& link) override;
  // The work's page, and the detail answer of its own request.
  WorkLookup LookupWork(const Text& workId) override;
  // The author's page: a point other than the last work this source handed out opens the
  // page afresh and gives its first answer (the newest works, pinned ones first); the last
  // work's point scrolls the list and gives the next answer's works that were not handed
  // out before. End when an answer says has_more 0, Stalled when several scrolls in a row
  // bring nothing new or the user closed the page's window.
  WorksPage AuthorPage(const Text& secUid, const ListingPoint& point) override;

 private:
  enum class Waited { Answer, TimeUp, Closed };
  struct Holder;

  // Runs task with the page (nullptr before one is open) on the window thread and waits for
  // it (bounded).
  bool OnWindowThread(std::function<void(EnginePage* page)> task);
  // Opens a fresh page at address with a fresh inbox.
  bool OpenPage(const Text& address);
  // Waits for the next answer of path; a page that needs the user is brought to the front
  // with a notice, and waited for longer.
  Waited WaitForAnswer(const char* path, int milliseconds, std::string& body);
  Waited WaitInInbox(const char* path, int milliseconds, bool forUser, std::string& body);
  void BringToUser();

  WebSession& session_;
  const std::function<void(const Text&)> tell_;
  const std::shared_ptr<Holder> holder_;
  std::shared_ptr<PageInbox> inbox_;

  // The author's page as this source listed it.
  Text listedSecUid_;
  Text lastHandedOut_;
  std::set<Text> handedOut_;
  int answersHandedOut_ = 0;
  bool waitedForUser_ = false;
};
