#include "app/browser/page_source.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "app/browser/page_inbox.h"
#include "app/browser/web_session.h"
#include "app/messages/page_route_texts.h"
#include "app/service/service_answers.h"
#include "app/service/work_links.h"
#include "fields/local_utf8.h"

namespace {

// How long a step handed to the window thread may take to start: the window thread serves
// events all the time, so only a window that is gone leaves it waiting this long.
constexpr auto kWindowThreadWait = std::chrono::seconds(30);

// An answer the page received, as the direct route's reader takes it.
ServiceAnswer PageAnswer(const std::string& body) {
  return {ServiceReach::Answered, 200, Utf8ToLocal(body)};
}

}  // namespace

// The page lives and dies on the window thread; this holds it for the source.
struct PageSource::Holder {
  std::unique_ptr<EnginePage> page;
};

PageSource::PageSource(WebSession& session, std::function<void(const Text&)> tell)
    : session_(session), tell_(std::move(tell)), holder_(std::make_shared<Holder>()) {}

PageSource::~PageSource() {
  const std::shared_ptr<Holder> holder = holder_;
  session_.Post([holder] { holder->page.reset(); });
}

bool PageSource::OnWindowThread(std::function<void(EnginePage* page)> task) {
  // Waiting for the window thread on the window thread would wait for ever.
  if (QThread::currentThread() == session_.thread()) return false;
  struct Done {
    std::mutex mutex;
    std::condition_variable ran;
    bool done = false;
  };
  const auto done = std::make_shared<Done>();
  const std::shared_ptr<Holder> holder = holder_;
  session_.Post([task, holder, done] {
    task(holder->page.get());
    {
      std::lock_guard lock(done->mutex);
      done->done = true;
    }
    done->ran.notify_all();
  });
  std::unique_lock lock(done->mutex);
  return done->ran.wait_for(lock, kWindowThreadWait, [&] { return done->done; });
}

bool PageSource::OpenPage(const Text& address) {
  inbox_ = std::make_shared<PageInbox>();
  waitedForUser_ = false;
  WebSession* session = &session_;
  const std::shared_ptr<PageInbox> inbox = inbox_;
  const std::shared_ptr<Holder> holder = holder_;
  const auto opened = std::make_shared<std::atomic<bool>>(false);
  const bool ran = OnWindowThread([session, inbox, holder, address, opened](EnginePage*) {
    holder->page.reset();
    WebEngine* engine = session->Engine();
    if (engine == nullptr) return;
    holder->page = engine->NewPage(inbox);
    holder->page->Open(address);
    *opened = true;
  });
  return ran && *opened;
}

void PageSource::BringToUser() {
  OnWindowThread([](EnginePage* page) {
    if (page != nullptr) page->ShowToUser();
  });
  if (!waitedForUser_ && tell_) tell_(PageNeedsUserNotice());
  waitedForUser_ = true;
}

PageSource::Waited PageSource::WaitInInbox(const char* path, int milliseconds, bool forUser,
                                           std::string& body) {
  PageInbox& inbox = *inbox_;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  std::unique_lock lock(inbox.mutex);
  for (;;) {
    // Answers of the other path are no answer to this question.
    while (!inbox.answers.empty() && inbox.answers.front().path != path) inbox.answers.pop_front();
    if (!inbox.answers.empty()) {
      body = std::move(inbox.answers.front().body);
      inbox.answers.pop_front();
      return Waited::Answer;
    }
    if (inbox.closedByUser) return Waited::Closed;
    if (inbox.needsUser && !forUser) return Waited::TimeUp;
    if (inbox.changed.wait_until(lock, until) == std::cv_status::timeout) {
      if (!inbox.answers.empty() || inbox.closedByUser) continue;
      return Waited::TimeUp;
    }
  }
}

PageSource::Waited PageSource::WaitForAnswer(const char* path, int milliseconds, std::string& body) {
  Waited waited = WaitInInbox(path, milliseconds, false, body);
  bool needsUser = false;
  {
    std::lock_guard lock(inbox_->mutex);
    needsUser = inbox_->needsUser;
  }
  if (waited != Waited::TimeUp || !needsUser) return waited;
  BringToUser();
  return WaitInInbox(path, session_.Settings().userWaitMilliseconds, true, body);
}

LinkedWorkId PageSource::WorkIdOfLink(const Text& link) {
  const Text id = WorkIdInLink(link, session_.Settings().endpoints);
  if (id.empty()) return {"", LinkFailure{LinkFailureKind::NamesNoWork}};
  return {id, {}};
}

WorkLookup PageSource::LookupWork(const Text& workId) {
  WorkLookup lookup;
  lookup.verdict = DetailVerdict::Unreachable;
  const WebSessionSettings& settings = session_.Settings();
  if (!OpenPage(settings.endpoints.WorkAddress(workId))) return lookup;
  std::string body;
  if (WaitForAnswer(kDetailAnswerPath, settings.firstAnswerMilliseconds, body) != Waited::Answer) {
    return lookup;
  }
  return ReadDetailAnswer(PageAnswer(body));
}

WorksPage PageSource::AuthorPage(const Text& secUid, const ListingPoint& point) {
  const WebSessionSettings& settings = session_.Settings();
  WorksPage stalled;
  stalled.verdict = PageVerdict::Stalled;
  const bool goesOn = inbox_ != nullptr && secUid == listedSecUid_ && !point.workId.empty() &&
                      point.workId == lastHandedOut_;
  int wait = settings.scrollAnswerMilliseconds;
  if (goesOn) {
    OnWindowThread([](EnginePage* page) {
      if (page != nullptr) page->Scroll();
    });
  } else {
    listedSecUid_ = secUid;
    lastHandedOut_.clear();
    handedOut_.clear();
    answersHandedOut_ = 0;
    if (!OpenPage(settings.endpoints.AuthorAddress(secUid))) {
      WorksPage page;
      page.verdict = PageVerdict::Unreachable;
      return page;
    }
    wait = settings.firstAnswerMilliseconds;
  }
  int fruitless = 0;
  for (;;) {
    std::string body;
    const Waited waited = WaitForAnswer(kPostAnswerPath, wait, body);
    if (waited == Waited::Closed) return stalled;
    wait = settings.scrollAnswerMilliseconds;
    // After the user was needed, the page starts its list again: the answers already handed
    // out come once more before new ones do.
    const int mayRepeat = settings.fruitlessScrolls + (waitedForUser_ ? answersHandedOut_ : 0);
    if (waited == Waited::Answer) {
      const ServiceAnswer answer = PageAnswer(body);
      if (SaysNotLoggedIn(answer)) {
        {
          std::lock_guard lock(inbox_->mutex);
          inbox_->needsUser = true;
        }
        BringToUser();
        if (WaitInInbox(kPostAnswerPath, settings.userWaitMilliseconds, true, body) != Waited::Answer) {
          return stalled;
        }
        {
          std::lock_guard lock(inbox_->mutex);
          inbox_->needsUser = false;
          inbox_->answers.push_front({kPostAnswerPath, body});
        }
        continue;
      }
      WorksPage page = ReadListingPage(answer);
      if (page.verdict == PageVerdict::End) return page;
      if (page.verdict == PageVerdict::Works) {
        std::vector<Work> fresh;
        for (Work& work : page.works) {
          if (handedOut_.insert(work.id).second) fresh.push_back(std::move(work));
        }
        if (!fresh.empty() || page.last) {
          page.works = std::move(fresh);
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
    if (++fruitless > mayRepeat) return stalled;
    OnWindowThread([](EnginePage* page) {
      if (page != nullptr) page->Scroll();
    });
  }
}
