// "更新全部作者" over 50 authors with nothing new, with the system's browser, on a display of
// its own:
//
//   tests/browser/real_browser/run_on_display.sh build/bench/bench_update_all
//
// Each author has 20 works, all recorded and saved. The fake page answers its post API after
// kAnswerMilliseconds, as a paced service would. Measured in turns, round after round:
// press_s, the press from the click to its summary; bare_s, the same 50 lookups and 50 first
// answers of the authors' pages asked one after another with nothing else (a fresh page
// each, as the press opens one per author). press_over_bare is the median press over the
// median bare (target: at most 1.2); floor_s is the pacing alone (50 answers).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "app/browser/page_source.h"
#include "app/browser/web_session.h"
#include "app/collection/collector_state.h"
#include "app/collection/update_all.h"
#include "app/collection/workflow.h"
#include "app/desktop/memory_desktop.h"
#include "app/platform/worker_threads.h"
#include "app/saving/file_names.h"
#include "app/service/service_client.h"
#include "app/store/collection_database.h"
#include "fields/local_utf8.h"
#include "tests/support/fake_douyin_service.h"
#include "tests/support/nss_trust.h"
#include "tests/support/scratch_folder.h"

namespace {

constexpr int kAuthors = 50;
constexpr int kWorksEach = 20;
constexpr int kAnswerMilliseconds = 100;
constexpr int kRounds = 3;

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Runs body on a worker, as a press's steps run; returns its seconds.
double OnWorker(const std::function<void()>& body) {
  const Clock::time_point start = Clock::now();
  std::thread worker(body);
  worker.join();
  return SecondsSince(start);
}

class Archive {
 public:
  explicit Archive(const std::vector<FakeAuthor>& authors) {
    std::filesystem::create_directories(saveFolder_);
    state_ = std::make_shared<CollectorState>(Utf8ToLocal(scratch_.Utf8()));
    const Text save = Utf8ToLocal(saveFolder_.string() + "/");
    state_->saveFolder.Set(save);
    CollectionDatabase database = state_->Database();
    database.WriteSaveFolder(save);
    // Every work recorded and its video on disk, numbered from the newest as a first
    // collection numbers them.
    for (const FakeAuthor& author : authors) {
      const Text nickname = Utf8ToLocal(author.nickname);
      std::filesystem::create_directories(
          LocalToUtf8(AuthorFolder(save, nickname, author.secUid)));
      for (size_t i = 0; i < author.works.size(); ++i) {
        const FakeWork& w = author.works[i];
        const Text number = std::to_string(i + 1);
        database.AddWorkRecord(nickname, static_cast<std::int64_t>(i + 1), w.awemeId,
                               SharedTrustedService().PlayUrl(w.awemeId));
        std::ofstream(LocalToUtf8(VideoFilePath(save, nickname, number, Utf8ToLocal(w.desc),
                                                author.secUid, w.awemeId)),
                      std::ios::binary)
            << FakeVideoBytes(w.awemeId, w.videoSize);
      }
    }
    database.FillSeenSet(state_->seenSet);
  }

  // One press of "更新全部作者" on a fresh desktop, in seconds; nothingNew: it ended with a
  // summary of 50 authors without new works, and listed nothing.
  double Press(WebSession& session, bool& nothingNew) {
    auto desktop = std::make_shared<MemoryDesktop>();
    DownloadSettings download;
    download.trustedCertificatePem = SharedTrustedService().CertificatePem();
    const WorkflowPtr workflow = MakeWorkflow(state_, desktop, SharedTrustedService().Endpoints(), {}, download);
    workflow->makePageSource = [&session] { return std::make_shared<PageSource>(session, nullptr); };
    const Clock::time_point start = Clock::now();
    OnUpdateAllClicked(workflow);
    while (!(desktop->CollectEnabled() && WaitForDetachedWorkers(std::chrono::milliseconds(0)))) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const double seconds = SecondsSince(start);
    nothingNew = desktop->RowCount() == 0 && !desktop->Notices().empty() &&
                 LocalToUtf8(desktop->Notices().back().text).find("其余50个作者没有新作品") !=
                     std::string::npos;
    return seconds;
  }

 private:
  ScratchFolder scratch_;
  const std::filesystem::path saveFolder_ = scratch_.Path() / "videos";
  std::shared_ptr<CollectorState> state_;
};

void UpdateFiftyAuthorsWithNothingNew(benchmark::State& bench) {
  FakeDouyinService& service = SharedTrustedService();
  std::vector<FakeAuthor> authors;
  for (int i = 0; i < kAuthors; ++i) {
    authors.push_back(MakeFakeAuthor(200 + i, "更新基准作者" + std::to_string(i), kWorksEach, 1000));
    service.AddAuthor(authors.back());
  }
  FakeWebRules rules;
  rules.answerDelay = std::chrono::milliseconds(kAnswerMilliseconds);
  service.SetWebRules(rules);
  Archive archive(authors);
  ScratchFolder profile;
  WebSessionSettings web;
  web.endpoints = service.Endpoints();
  web.profileFolder = (profile.Path() / "profile").string();
  WebSession session(web);
  const ServiceSession direct{service.Endpoints(), "", service.CertificatePem()};

  std::vector<double> presses;
  std::vector<double> bares;
  bool allNothingNew = true;
  for (auto _ : bench) {
    for (int round = 0; round < kRounds; ++round) {
      bool nothingNew = false;
      presses.push_back(archive.Press(session, nothingNew));
      allNothingNew = allNothingNew && nothingNew;
      bares.push_back(OnWorker([&] {
        ServiceClient client(direct);
        for (const FakeAuthor& author : authors) {
          client.LookupWork(author.works.back().awemeId);
          PageSource page(session, nullptr);
          page.List({ListKind::AuthorPosts, author.secUid, {}})->Next();
        }
      }));
    }
    bench.SetIterationTime(Median(presses));
  }
  const double press = Median(presses);
  const double bare = Median(bares);
  bench.counters["press_s"] = press;
  bench.counters["bare_s"] = bare;
  bench.counters["press_over_bare"] = press / bare;
  bench.counters["floor_s"] = kAuthors * kAnswerMilliseconds / 1000.0;
  bench.counters["nothing_new"] = allNothingNew ? 1 : 0;
}

BENCHMARK(UpdateFiftyAuthorsWithNothingNew)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
