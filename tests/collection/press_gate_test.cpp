// One press at a time: "采集" and "更新全部作者" clicked in every order, at once after each
// other, while a press runs and while presses begin and end, from two threads at once. Each
// press makes its own source of works; a log of the gate's changes and of every question a
// source is asked shows that no press ever asked anything outside its own turn.

#include <functional>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "app/collection/driver.h"
#include "app/collection/update_all.h"
#include "app/service/service_client.h"
#include "tests/collection/workflow_fixture.h"

namespace {

// What happened, in order: "B" a press took the gate, "E" it gave it back, and the number
// of the press (its source) for every question a source was asked.
class PressLog {
 public:
  void Add(std::string event) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
  }
  // A question is asked: the first one runs what the test set for it, within the press.
  void Asked(const std::string& press) {
    Add(press);
    std::function<void()> action;
    {
      std::lock_guard lock(mutex_);
      action.swap(duringFirstQuestion_);
    }
    if (action) action();
  }
  void DuringFirstQuestion(std::function<void()> action) {
    std::lock_guard lock(mutex_);
    duringFirstQuestion_ = std::move(action);
  }
  int NewPress() {
    std::lock_guard lock(mutex_);
    return ++presses_;
  }
  std::vector<std::string> Events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  int Presses() const {
    std::lock_guard lock(mutex_);
    return presses_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> events_;
  int presses_ = 0;
  std::function<void()> duringFirstQuestion_;
};

// The service, each question logged under the press that asks it.
class LoggedSource : public WorkSource {
 public:
  LoggedSource(const ServiceSession& session, PressLog& log)
      : service_(session), log_(log), press_(std::to_string(log.NewPress())) {}
  LinkedWorkId WorkIdOfLink(const Text& link) override {
    log_.Asked(press_);
    return service_.WorkIdOfLink(link);
  }
  WorkLookup LookupWork(const Text& workId) override {
    log_.Asked(press_);
    return service_.LookupWork(workId);
  }
  ListLookup LookupList(const WorksList& list) override {
    log_.Asked(press_);
    return service_.LookupList(list);
  }
  // Each page of a list is a question.
  std::unique_ptr<WorksListing> List(const WorksList& list) override {
    class LoggedListing : public WorksListing {
     public:
      LoggedListing(std::unique_ptr<WorksListing> listing, PressLog& log, std::string press)
          : listing_(std::move(listing)), log_(log), press_(std::move(press)) {}
      WorksPage Next() override {
        log_.Asked(press_);
        return listing_->Next();
      }
      void TakenAsNew(const Work& work) override { listing_->TakenAsNew(work); }

     private:
      std::unique_ptr<WorksListing> listing_;
      PressLog& log_;
      const std::string press_;
    };
    std::unique_ptr<WorksListing> listing = service_.List(list);
    if (listing == nullptr) return nullptr;
    return std::make_unique<LoggedListing>(std::move(listing), log_, press_);
  }

 private:
  ServiceClient service_;
  PressLog& log_;
  const std::string press_;
};

// The in-memory window, its two buttons' changes logged: every change is made under the
// gate's lock, so the log holds them in the gate's order.
class LoggedDesktop : public MemoryDesktop {
 public:
  explicit LoggedDesktop(PressLog& log) : log_(log) {}
  void SetPressButtons(const PressButtons& buttons) override {
    log_.Add(buttons.collectEnabled ? "E" : "B");
    MemoryDesktop::SetPressButtons(buttons);
  }

 private:
  PressLog& log_;
};

class PressGateTest : public WorkflowFixture {
 protected:
  PressGateTest() : author(MakeFakeAuthor(48, "按钮作者", 4, 2000)) {
    service.AddAuthor(author);
    // The database holds the author, so an update has one to look up.
    Collect(service.ShortLink(author.works[0].awemeId));
    service.SetListingDelay(std::chrono::milliseconds(30));
  }

  // A new run whose presses and buttons are logged.
  void LoggedRun() {
    NewRun();
    log = std::make_shared<PressLog>();
    desktop = std::make_shared<LoggedDesktop>(*log);
    workflow = MakeWorkflow(state, desktop, service.Endpoints(), timings, download);
    workflow->makeSource = [log = log](const ServiceSession& session) {
      return std::make_shared<LoggedSource>(session, *log);
    };
    desktop->SetLinkText(Utf8ToLocal(service.ShortLink(author.works[0].awemeId)));
  }

  void Click(char button) {
    if (button == 'C') {
      OnCollectClicked(workflow);
    } else {
      OnUpdateAllClicked(workflow);
    }
  }

  // Every press asked its questions between its taking of the gate and its giving back, the
  // presses one after another, each taking and giving back once; the buttons end as between
  // presses. Gives how many presses ran.
  int ExpectOnePressAtATime() {
    WaitForCollectionEnd();
    bool inPress = false;
    std::string current;  // the press asking within this turn
    std::set<std::string> done;
    int turns = 0;
    for (const std::string& event : log->Events()) {
      if (event == "B") {
        EXPECT_FALSE(inPress) << "a press took the gate while another held it";
        inPress = true;
        current.clear();
        ++turns;
      } else if (event == "E") {
        EXPECT_TRUE(inPress) << "the gate given back twice";
        inPress = false;
        if (!current.empty()) done.insert(current);
      } else {
        EXPECT_TRUE(inPress) << "press " << event << " asked outside a turn";
        EXPECT_TRUE(current.empty() || current == event) << "presses " << current << " and " << event << " at once";
        EXPECT_EQ(done.count(event), 0u) << "press " << event << " asked again after its turn";
        current = event;
      }
    }
    EXPECT_FALSE(inPress);
    EXPECT_EQ(turns, log->Presses()) << "every press took one turn";
    EXPECT_TRUE(desktop->CollectEnabled());
    EXPECT_TRUE(desktop->UpdateAllEnabled());
    EXPECT_EQ(LocalToUtf8(desktop->CollectCaption()), "采集");
    EXPECT_EQ(LocalToUtf8(desktop->UpdateAllCaption()), "更新全部作者");
    return turns;
  }

  FakeAuthor author;
  std::shared_ptr<PressLog> log;
};

TEST_F(PressGateTest, ASecondClickWhileAPressRunsStartsNothing) {
  for (const std::string order : {"CC", "CU", "UC", "UU"}) {
    for (const bool atOnce : {true, false}) {
      SCOPED_TRACE(order + (atOnce ? " at once" : " while the first asks"));
      LoggedRun();
      // The second click comes right after the first, or from within the first press's
      // first question to the service, as a click queued meanwhile would.
      if (!atOnce) log->DuringFirstQuestion([this, order] { Click(order[1]); });
      Click(order[0]);
      if (atOnce) Click(order[1]);
      EXPECT_EQ(ExpectOnePressAtATime(), 1);
      // The press that ran is the first click's: an update shows "更新中" on its button.
      const std::vector<Text> calls = desktop->Calls();
      const Text taken = Utf8ToLocal(order[0] == 'C' ? "SetPressButtons:采集中:0:更新全部作者:0"
                                                     : "SetPressButtons:采集中:0:更新中:0");
      EXPECT_EQ(std::count(calls.begin(), calls.end(), taken), 1);
    }
  }
}

TEST_F(PressGateTest, ClicksFromTwoThreadsAsPressesBeginAndEnd) {
  LoggedRun();
  // Each thread clicks both buttons in its own order, at random moments a few milliseconds
  // apart, so clicks land as a press takes the gate, while it runs and as it gives it back.
  auto clicker = [this](unsigned seed) {
    std::mt19937 random(seed);
    for (int i = 0; i < 150; ++i) {
      Click(random() % 2 ? 'C' : 'U');
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
    }
  };
  std::thread one(clicker, 1u);
  std::thread two(clicker, 2u);
  one.join();
  two.join();
  const int presses = ExpectOnePressAtATime();
  EXPECT_GE(presses, 2) << "presses were meant to begin and end while the clicks went on";
  // Each work recorded once, under the first collection's numbers.
  for (size_t i = 0; i < author.works.size(); ++i) {
    const FakeWork& w = author.works[i];
    EXPECT_EQ(Record(author.nickname, static_cast<int>(i) + 1), w.awemeId + " " + service.PlayUrl(w.awemeId));
  }
  EXPECT_EQ(Record(author.nickname, static_cast<int>(author.works.size()) + 1), "");
  std::printf("[press gate] 300 clicks, %d presses, one at a time\n", presses);
}

}  // namespace
