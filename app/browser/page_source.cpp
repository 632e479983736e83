/*
 * Answers work, list and listing questions by opening the service's pages in the browser and
 * reading the answers that the page's own requests get on the watched API paths. OpenPage replaces
 * the page and its inbox. WaitForAnswer waits in that inbox; when the page needs the user it shows
 * the page and waits again with the user's longer wait. FirstAnswerAbout serves single lookups,
 * while Listing and ListAnswer serve paging: scrolling the same page yields later answers, and
 * handedOut_ drops works already given. stall_ records why the last step stopped, and StalledPage
 * reports it.
 */
#include "app/browser/page_source.h"

#include <chrono>

#include "app/browser/browser_page.h"
#include "app/messages/page_route_texts.h"
#include "app/service/service_answers.h"
#include "app/service/work_links.h"
#include "fields/local_utf8.h"

namespace {

// An answer the page received, as the direct route's reader takes it.
ServiceAnswer ReadAnswer(const PageInbox::Answer& answer) {
  // The body the page received is read by the direct route's readers as if the service had
  // answered it directly.
  return {ServiceReach::Answered, answer.status, answer.body};
}

// The value of a query parameter of url (as it stands, not decoded); empty without it.
std::string QueryValue(const std::string& url, const std::string& name) {
  const std::size_t query = url.find('?');
  if (query == std::string::npos) return {};
  std::size_t at = query + 1;
  while (at < url.size()) {
    // An item ends at the next & or #, whichever comes first, or npos when neither does, so substr
    // takes the rest. E.g. "a?x=1&y=2#f" with name "y": "x=1" fails, then "y=2" gives "2".
    const std::size_t end = std::min(url.find('&', at), url.find('#', at));
    const std::string item = url.substr(at, end - at);
    // rfind at 0 is a prefix test, so "xy=3" does not match name "y".
    if (item.rfind(name + "=", 0) == 0) return item.substr(name.size() + 1);
    if (end == std::string::npos || url[end] == '#') break;
    at = end + 1;
  }
  return {};
}

}  // namespace

PageSource::PageSource(WebSession& session, std::function<void(const Text&)> tell)
    : session_(session), tell_(std::move(tell)) {}

PageSource::~PageSource() = default;

bool PageSource::OpenPage(const Text& address) {
  // The old page goes first; the fresh inbox exists even when opening fails, so a later wait sees
  // an empty inbox rather than the old page's.
  page_.reset();
  inbox_ = std::make_shared<PageInbox>();
  waitedForUser_ = false;
  BrowserTrouble trouble = BrowserTrouble::None;
  const std::shared_ptr<DevToolsConnection> browser = session_.Browser(&trouble);
  if (browser == nullptr) {
    stall_ = trouble == BrowserTrouble::NotFound ? PageStall::NoBrowser : PageStall::BrowserFailed;
    // The missing-browser notice goes out once per PageSource, not once per page.
    if (stall_ == PageStall::NoBrowser && !toldNoBrowser_ && tell_) tell_(BrowserMissingNotice());
    toldNoBrowser_ = toldNoBrowser_ || stall_ == PageStall::NoBrowser;
    return false;
  }
  const WebSessionSettings& settings = session_.Settings();
  // Every path a later wait asks for must be in this watch, or its answers never reach the inbox.
  const PageWatch watch{settings.endpoints.webHost,
                        {kDetailAnswerPath, kPostAnswerPath,
                         std::string(ServiceEndpoints::kMixWorksPath),
                         std::string(ServiceEndpoints::kMixDetailPath),
                         std::string(ServiceEndpoints::kLikesPath),
                         std::string(ServiceEndpoints::kProfilePath),
                         std::string(ServiceEndpoints::kFavouritesPath)}};
  std::string why;
  page_ = BrowserPage::Open(browser, watch, settings.headless, LocalToUtf8(address), why);
  if (page_ == nullptr) {
    stall_ = PageStall::BrowserFailed;
    return false;
  }
  // The page's own inbox replaces the empty one; from here the waits read what this page hands
  // over.
  inbox_ = page_->Inbox();
  return true;
}

WorksPage PageSource::StalledPage() const {
  WorksPage page;
  page.verdict = PageVerdict::Stalled;
  page.stall = stall_;
  page.loggedIn = session_.LoggedIn();
  return page;
}

bool PageSource::BringToUser() {
  if (page_ == nullptr || !page_->ShowToUser()) return false;
  // The needs-user notice goes out once per opened page, since OpenPage resets waitedForUser_.
  if (!waitedForUser_ && tell_) tell_(PageNeedsUserNotice());
  waitedForUser_ = true;
  return true;
}

PageSource::Waited PageSource::WaitInInbox(const char* path, int milliseconds, bool forUser,
                                           PageInbox::Answer& answer) {
  // inbox_ is set by OpenPage, which must have run before any wait.
  PageInbox& inbox = *inbox_;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  std::unique_lock lock(inbox.mutex);
  for (;;) {
    // Answers of the other path are no answer to this question.
    while (!inbox.answers.empty() && inbox.answers.front().path != path) inbox.answers.pop_front();
    if (!inbox.answers.empty()) {
      answer = std::move(inbox.answers.front());
      inbox.answers.pop_front();
      return Waited::Answer;
    }
    if (inbox.ended != PageInbox::Ended::No) {
      stall_ = inbox.ended == PageInbox::Ended::ClosedByUser ? PageStall::ClosedByUser
                                                             : PageStall::BrowserFailed;
      return Waited::Closed;
    }
    // A page waiting for the user ends the ordinary wait at once, so WaitForAnswer can show it
    // without spending the whole timeout.
    if (inbox.needsUser && !forUser) return Waited::TimeUp;
    if (inbox.changed.wait_until(lock, until) == std::cv_status::timeout) {
      // A timeout that raced with a notify still takes what arrived: the loop goes round to hand
      // it out or report the end.
      if (!inbox.answers.empty() || inbox.ended != PageInbox::Ended::No) continue;
      return Waited::TimeUp;
    }
  }
}

PageSource::Waited PageSource::WaitForAnswer(const char* path, int milliseconds,
                                             PageInbox::Answer& answer) {
  const Waited waited = WaitInInbox(path, milliseconds, false, answer);
  bool needsUser = false;
  {
    std::lock_guard lock(inbox_->mutex);
    needsUser = inbox_->needsUser;
  }
  // Only a time-up on a page that needs the user leads to the second wait.
  if (waited != Waited::TimeUp || !needsUser) return waited;
  if (!BringToUser()) {
    // The page cannot be shown to the user, so the wait ends as closed with the NeedsUserHere
    // stall.
    stall_ = PageStall::NeedsUserHere;
    return Waited::Closed;
  }
  // With forUser set, the wait goes on while the page needs the user, up to userWaitMilliseconds.
  return WaitInInbox(path, session_.Settings().userWaitMilliseconds, true, answer);
}

LinkedWorkId PageSource::WorkIdOfLink(const Text& link) {
  const ServiceEndpoints& endpoints = session_.Settings().endpoints;
  const Text id = WorkIdInLink(link, endpoints);
  std::optional<WorksList> list = ListInLink(link, endpoints);
  // A link naming neither a work nor a list fails; one naming both keeps both.
  if (id.empty() && !list) return {"", LinkFailure{LinkFailureKind::NamesNoWork}, std::nullopt};
  return {id, {}, std::move(list)};
}

bool PageSource::FirstAnswerAbout(const Text& address, const char* path, const std::string& key,
                                  const std::string& value, PageInbox::Answer& answer) {
  if (!OpenPage(address)) return false;
  // Only the answer about this one: a page may ask about others beside it.
  do {
    if (WaitForAnswer(path, session_.Settings().firstAnswerMilliseconds, answer) != Waited::Answer) {
      return false;
    }
  } while (QueryValue(answer.url, key) != value);
  return true;
}

WorkLookup PageSource::LookupWork(const Text& workId) {
  WorkLookup lookup;
  lookup.verdict = DetailVerdict::Unreachable;
  PageInbox::Answer answer;
  if (!FirstAnswerAbout(session_.Settings().endpoints.WorkAddress(workId), kDetailAnswerPath,
                        "aweme_id", LocalToUtf8(workId), answer)) {
    return lookup;
  }
  return ReadDetailAnswer(ReadAnswer(answer));
}

ListLookup PageSource::LookupList(const WorksList& list) {
  ListLookup lookup;
  // The user's own lists are there with a login; no page tells more.
  if (list.kind != ListKind::Mix && list.kind != ListKind::AuthorLikes) {
    // Own likes and favourites are decided by the login alone.
    lookup.verdict = session_.LoggedIn() ? ListVerdict::Found : ListVerdict::NeedsLogin;
    return lookup;
  }
  // What the list's page asks first: what the 合集 is, what the user is.
  const bool mix = list.kind == ListKind::Mix;
  const std::string_view path = mix ? ServiceEndpoints::kMixDetailPath : ServiceEndpoints::kProfilePath;
  PageInbox::Answer answer;
  if (!FirstAnswerAbout(session_.Settings().endpoints.ListAddress(list), path.data(),
                        mix ? "mix_id" : "sec_user_id", LocalToUtf8(list.id), answer)) {
    lookup.verdict = ListVerdict::Unreachable;
    return lookup;
  }
  const ServiceAnswer read = ReadAnswer(answer);
  return mix ? ReadMixDetail(read) : ReadProfile(read);
}

class PageSource::Listing : public WorksListing {
 public:
  Listing(PageSource& source, PageList list) : source_(source), list_(std::move(list)) {}

  WorksPage Next() override {
    WorksPage page = source_.ListAnswer(list_, last_);
    page.order = list_.order;
    // ListAnswer returns Works only with at least one fresh work, so back() has an element; last_
    // lets the next call prove it continues the same listing.
    if (page.verdict == PageVerdict::Works) last_ = page.works.back().id;
    return page;
  }

 private:
  PageSource& source_;
  const PageList list_;
  Text last_;  // the last work handed out
};

// Gives the list's page address, the answer path, the query key and value that pick this list's
// answers, the order, and the author or mix id each work must carry. E.g. AuthorPosts keeps only
// works by list.id's author; own likes and favourites filter nothing.
PageSource::PageList PageSource::PageListOf(const WorksList& list, const ServiceEndpoints& endpoints) {
  const Text address = endpoints.ListAddress(list);
  const std::string id = LocalToUtf8(list.id);
  const char* likes = ServiceEndpoints::kLikesPath.data();
  const ListOrder order = OrderOf(list.kind);
  switch (list.kind) {
    case ListKind::AuthorPosts:
      return {address, kPostAnswerPath, "sec_user_id", id, order, list.id, ""};
    case ListKind::Mix:
      return {address, ServiceEndpoints::kMixWorksPath.data(), "mix_id", id, order, "", list.id};
    case ListKind::AuthorLikes:
      return {address, likes, "sec_user_id", id, order, "", ""};
    case ListKind::OwnLikes:
      return {address, likes, "", "", order, "", ""};
    case ListKind::OwnFavourites:
      break;
  }
  // OwnFavourites breaks out of the switch to reach here.
  return {address, ServiceEndpoints::kFavouritesPath.data(), "", "", order, "", ""};
}

std::unique_ptr<WorksListing> PageSource::List(const WorksList& list) {
  return std::make_unique<Listing>(*this, PageListOf(list, session_.Settings().endpoints));
}

WorksPage PageSource::ListAnswer(const PageList& list, const Text& lastHandedOut) {
  const WebSessionSettings& settings = session_.Settings();
  // Goes on only when the same page shows the same list and the caller's last work is the one last
  // handed out; a new listing, or another one in between, reopens the page and starts over.
  const bool goesOn = page_ != nullptr && list.address == listedAddress_ && !lastHandedOut.empty() &&
                      lastHandedOut == lastHandedOut_;
  int wait = settings.scrollAnswerMilliseconds;
  // The stall reason for a stalled return below, unless a wait sets another.
  stall_ = PageStall::NoNewWorks;
  if (goesOn) {
    page_->Scroll();
  } else {
    listedAddress_ = list.address;
    lastHandedOut_.clear();
    handedOut_.clear();
    answersHandedOut_ = 0;
    if (!OpenPage(list.address)) return StalledPage();
    // The first answer of a freshly loaded page gets the longer first wait; later ones the scroll
    // wait.
    wait = settings.firstAnswerMilliseconds;
  }
  int fruitless = 0;
  for (;;) {
    PageInbox::Answer answer;
    const Waited waited = WaitForAnswer(list.path, wait, answer);
    if (waited == Waited::Closed) return StalledPage();
    // Pages show other lists beside the list: an answer to another list is none.
    if (waited == Waited::Answer && !list.queryKey.empty() &&
        QueryValue(answer.url, list.queryKey) != list.queryValue) {
      // An answer about another list skips the fruitless count and the scroll, and the current
      // wait stays.
      continue;
    }
    wait = settings.scrollAnswerMilliseconds;
    // After the user was needed, the page starts its list again: the answers already handed
    // out come once more before new ones do.
    const int mayRepeat = settings.fruitlessScrolls + (waitedForUser_ ? answersHandedOut_ : 0);
    if (waited == Waited::Answer) {
      const ServiceAnswer read = ReadAnswer(answer);
      // A not-logged-in answer marks the page as needing the user, shows it, waits for the next
      // answer on this path, and puts that answer back so the loop reads it as usual.
      if (SaysNotLoggedIn(read)) {
        {
          std::lock_guard lock(inbox_->mutex);
          inbox_->needsUser = true;
        }
        if (!BringToUser()) {
          stall_ = PageStall::NeedsUserHere;
          return StalledPage();
        }
        if (WaitInInbox(list.path, settings.userWaitMilliseconds, true, answer) != Waited::Answer) {
          return StalledPage();
        }
        {
          std::lock_guard lock(inbox_->mutex);
          inbox_->needsUser = false;
          // push_front keeps it ahead of answers that came meanwhile, so WaitInInbox pops it
          // first.
          inbox_->answers.push_front(std::move(answer));
        }
        continue;
      }
      WorksPage page = ReadListingPage(read);
      if (page.verdict == PageVerdict::End) return page;
      if (page.verdict == PageVerdict::Works) {
        std::vector<Work> fresh;
        for (Work& work : page.works) {
          // Only the list's own works: an answer may carry others'.
          if (!list.onlyAuthor.empty() && work.authorSecUid != list.onlyAuthor) continue;
          if (!list.onlyMix.empty() && work.mixId != list.onlyMix) continue;
          // insert gives false for a work already handed out; the repeats after a user wait are
          // dropped here.
          if (handedOut_.insert(work.id).second) fresh.push_back(std::move(work));
        }
        if (!fresh.empty() || page.last) {
          page.works = std::move(fresh);
          // A last answer whose works were all repeats or others' ends the listing.
          if (page.works.empty()) {
            page.verdict = PageVerdict::End;
            return page;
          }
          lastHandedOut_ = page.works.back().id;
          ++answersHandedOut_;
          return page;
        }
      } else if (fruitless + 1 > mayRepeat) {
        return page;  // the page's own requests are refused: say why
      }
    }
    // Time-ups and answers with nothing fresh count here; each round scrolls for more.
    if (++fruitless > mayRepeat) return StalledPage();
    page_->Scroll();
  }
}
