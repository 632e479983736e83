#pragma once
// Where a collection gets its works: one interface, asked for the work or list a link names,
// the work behind an id with its author, what a list is, and a list of works that hands out
// page after page (works_list.h). The service client (app/service/service_client.h) is the
// source of the product's direct route, the page source (app/browser/page_source.h) that of
// its web pages; each answer comes back as values, with why there is none when there is none.

#include <memory>
#include <optional>
#include <vector>

#include "app/works/refusal.h"
#include "app/works/work.h"
#include "app/works/works_list.h"
#include "common/text_types.h"

// The work a link names, or the list it names; failure tells why when it names neither.
struct LinkedWorkId {
  Text workId;  // the digits
  LinkFailure failure;
  // A link of a list (a 合集, a 喜欢 tab, the user's own 喜欢 or 收藏): the list, and no work.
  std::optional<WorksList> list;
};

enum class DetailVerdict {
  Work,         // the work and its author: the lookup goes on
  NotFound,     // the work does not exist or is unavailable (filter_detail, status_code != 0)
  Private,      // the author lets only themselves see it (filter_reason "status_self_see")
  Refused,      // the service refused to answer (see refusal)
  Unreachable,  // the service could not be reached
  Untrusted,    // the cookie-carrying request met a certificate that did not verify
};

// The work behind an id, and its author.
struct WorkLookup {
  DetailVerdict verdict = DetailVerdict::Refused;
  ServiceRefusal refusal = ServiceRefusal::None;  // why, when Refused
  int status = 0;                                 // the HTTP status of the answer; 0 without one
  Work work;                                      // when verdict is Work: its author's sec_uid is set
};

// Why the lookup of an id gives no author; nullopt for a work.
std::optional<LinkFailure> LookupFailure(const WorkLookup& lookup);

enum class PageVerdict {
  Works,        // the page holds works
  End,          // the listing says it has no more: has_more 0 and no works
  Refused,      // a page the service would not give (see refusal)
  Unreachable,
  Untrusted,
  // The service's web page stopped bringing works before its list said it ended: several
  // scrolls in a row brought nothing new, or the user closed the page's window while it
  // waited for them.
  Stalled,
};

// Why the service's web page brought no more works, when a page is Stalled.
enum class PageStall {
  NoNewWorks,     // several scrolls in a row brought nothing new
  ClosedByUser,   // the user closed the page's window
  NeedsUserHere,  // the page needs the user (a captcha, a login), and no window can show it
  NoBrowser,      // no browser is installed (or set) to show the page
  BrowserFailed,  // the browser did not start, or it crashed, was killed or stopped answering
  NoPageRoute,    // the list is read only from the service's web page, and there is none to open
};

// How a list's pages are ordered, which tells when a page ends the list
// (app/collection/list_end.h).
enum class ListOrder {
  // An author's posts, each page located at the last work of the page before (the direct
  // route): newest first from the located work, pinned ones among them.
  LocatedPosts,
  // An author's posts from the newest, pinned ones heading the first page (the author's web
  // page).
  NewestPosts,
  // Works by when they were added to the list, the last added first (likes, favourites):
  // when a work was made says nothing of where it stands.
  NewestAdded,
  // A 合集's episodes, the first one first; short lists, listed to their end each time.
  Episodes,
};

// The order a kind of list is listed in, by either route; an author's posts as its web page
// lists them (the direct route locates its pages instead: LocatedPosts).
ListOrder OrderOf(ListKind kind);

struct WorksPage {
  PageVerdict verdict = PageVerdict::Refused;
  ServiceRefusal refusal = ServiceRefusal::None;  // why, when Refused
  int status = 0;                                 // the HTTP status of the answer; 0 without one
  // Works: one per entry of the page's list, in its order (an entry that is no work gives
  // a work whose texts are empty).
  std::vector<Work> works;
  bool last = false;  // the page says that no page follows it
  // Where the next page starts, as the answer writes it (cursor, else max_cursor); empty
  // when it gives none.
  Text cursor;
  // When Stalled: why, and whether the browser held a login (what the user can do differs).
  PageStall stall = PageStall::NoNewWorks;
  bool loggedIn = false;
  // What the page is to its list: how the list is ordered, and whether the page lies past
  // where an earlier route of the same list stopped (a route that starts the list afresh
  // meets works that route listed already, which end nothing).
  ListOrder order = ListOrder::LocatedPosts;
  bool pastResumePoint = true;
};

// One list, page after page, from a cursor of the listing's own. It lives no longer than
// the source that made it.
class WorksListing {
 public:
  virtual ~WorksListing() = default;
  // The next page of the list.
  virtual WorksPage Next() = 0;
  // The collection took this work of the last page as new. The direct route locates its
  // next page with the time of the last work taken as new, as its requests always have.
  virtual void TakenAsNew(const Work&) {}
};

class WorkSource {
 public:
  virtual ~WorkSource() = default;

  // The work a pasted link names: a link that carries its id gives it, a short link is
  // asked where it leads.
  virtual LinkedWorkId WorkIdOfLink(const Text& link) = 0;
  // The work behind this id, and its author.
  virtual WorkLookup LookupWork(const Text& workId) = 0;
  // What the list is (its name), or why it gives nothing, before its works are listed.
  virtual ListLookup LookupList(const WorksList& list) = 0;
  // The works of a list, page after page; nullptr when this source cannot list it.
  virtual std::unique_ptr<WorksListing> List(const WorksList& list) = 0;
};
