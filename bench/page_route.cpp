// The page route with the system's browser, on a display of its own:
//
//   tests/browser/real_browser/run_on_display.sh build/bench/bench_page_route --benchmark_filter=ThroughThePage
//   tests/browser/real_browser/run_on_display.sh build/bench/bench_page_route --benchmark_filter=ColdFirstAnswer
//   tests/browser/real_browser/run_on_display.sh build/bench/bench_page_route --benchmark_filter=DirectOnly
//
// ThroughThePage: an author of 300 works that only the page can list, with the product's
// pacing (200 ms after each new work) and the fake page's answers paced at 300 ms each;
// floor_s is the sum of both paces. peak_rss_mb is the program's high-water mark (with the
// fake service, in the same process) while the browser runs; browser_peak_pss_mb the
// browser's processes together (their proportional set sizes, so memory they share counts
// once), sampled every 100 ms, counted apart.
// ColdFirstAnswer: from the first page asked, with no browser running and a fresh profile,
// to its first answer, browser start included (median of 5); warm_s the same page asked of
// the browser then running.
// DirectOnly: 100 works the service answers directly, with the session wired as the program
// wires it: browser_started says whether a browser was ever started (it must not be);
// peak_rss_mb is the program's.
// Run each on its own: the peak is the process's.

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "app/browser/page_source.h"
#include "app/browser/web_session.h"
#include "app/collection/collector_state.h"
#include "app/collection/driver.h"
#include "app/collection/workflow.h"
#include "app/desktop/memory_desktop.h"
#include "app/platform/worker_threads.h"
#include "fields/local_utf8.h"
#include "tests/support/fake_douyin_service.h"
#include "tests/support/nss_trust.h"
#include "tests/support/scratch_folder.h"

namespace {

constexpr int kPauseMilliseconds = 200;
constexpr int kAnswerMilliseconds = 300;

using Clock = std::chrono::steady_clock;

double PeakRssMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The memory of a process and all its descendants, in MB: the sum of their proportional set
// sizes, in which a page several of them share counts once in all.
double TreePssMegabytes(pid_t root) {
  std::map<pid_t, pid_t> parents;
  std::map<pid_t, double> pss;
  if (DIR* proc = ::opendir("/proc")) {
    while (dirent* entry = ::readdir(proc)) {
      const pid_t pid = std::atoi(entry->d_name);
      if (pid <= 0) continue;
      std::ifstream status("/proc/" + std::to_string(pid) + "/status");
      std::string line;
      while (std::getline(status, line)) {
        if (line.rfind("PPid:", 0) == 0) parents[pid] = std::atoi(line.c_str() + 5);
      }
      std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
      while (std::getline(rollup, line)) {
        if (line.rfind("Pss:", 0) == 0) pss[pid] = std::atof(line.c_str() + 4) / 1024.0;
      }
    }
    ::closedir(proc);
  }
  double total = 0;
  for (const auto& [pid, megabytes] : pss) {
    for (pid_t p = pid; p > 1; p = parents.count(p) ? parents[p] : 0) {
      if (p == root) {
        total += megabytes;
        break;
      }
    }
  }
  return total;
}

// Samples the browser's memory while it runs.
class BrowserMemory {
 public:
  explicit BrowserMemory(WebSession& session)
      : sampler_([this, &session] {
          while (!done_) {
            if (const pid_t pid = session.BrowserProcessId()) {
              peak_ = std::max(peak_.load(), TreePssMegabytes(pid));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
          }
        }) {}
  double Stop() {
    done_ = true;
    sampler_.join();
    return peak_;
  }

 private:
  std::atomic<bool> done_{false};
  std::atomic<double> peak_{0};
  std::thread sampler_;
};

WebSessionSettings SessionIn(const ScratchFolder& scratch) {
  WebSessionSettings web;
  web.endpoints = SharedTrustedService().Endpoints();
  web.profileFolder = (scratch.Path() / "浏览器资料").string();
  return web;
}

// One collection with the web session wired as the program wires it. Returns the seconds
// from the click to the summary.
double CollectOnce(WebSession& session, const ScratchFolder& scratch, const FakeAuthor& author) {
  FakeDouyinService& service = SharedTrustedService();
  const auto saveFolder = scratch.Path() / "videos";
  std::filesystem::create_directories(saveFolder);
  auto state = std::make_shared<CollectorState>(Utf8ToLocal(scratch.Utf8()));
  state->saveFolder.Set(Utf8ToLocal(saveFolder.string() + "/"));
  auto desktop = std::make_shared<MemoryDesktop>();
  DownloadSettings download;
  download.trustedCertificatePem = service.CertificatePem();
  WorkflowTimings timings;
  timings.pauseAfterNewWorkMilliseconds = kPauseMilliseconds;
  const WorkflowPtr workflow = MakeWorkflow(state, desktop, service.Endpoints(), timings, download);
  workflow->makePageSource = [&session] { return std::make_shared<PageSource>(session, nullptr); };

  desktop->SetLinkText(service.ShortLink(author.works[0].awemeId));
  const auto start = Clock::now();
  OnCollectClicked(workflow);
  while (!(desktop->CollectEnabled() && WaitForDetachedWorkers(std::chrono::milliseconds(0)))) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const std::shared_ptr<const CollectionReport> report = workflow->reports.Last();
  if (!report || report->failed != 0 || desktop->RowCount() != static_cast<int>(author.works.size())) {
    std::fprintf(stderr, "collection incomplete: %d rows\n", desktop->RowCount());
  }
  return seconds;
}

void ThroughThePage(benchmark::State& bench) {
  FakeDouyinService& service = SharedTrustedService();
  const FakeAuthor author = MakeFakeAuthor(91, "网页基准作者", 300, 1 << 20);
  service.AddAuthor(author);
  FakeWebRules rules;
  rules.pageOnly = true;
  rules.answerDelay = std::chrono::milliseconds(kAnswerMilliseconds);
  service.SetWebRules(rules);
  const int answers = (300 + 17) / 18;
  const double floor = (300 * kPauseMilliseconds + answers * kAnswerMilliseconds) / 1000.0;
  double total = 0, browserPeak = 0;
  for (auto _ : bench) {
    ScratchFolder scratch;
    WebSession session(SessionIn(scratch));
    BrowserMemory memory(session);
    const double seconds = CollectOnce(session, scratch, author);
    browserPeak = std::max(browserPeak, memory.Stop());
    bench.SetIterationTime(seconds);
    total += seconds;
  }
  bench.counters["floor_s"] = floor;
  bench.counters["wall_over_floor"] = total / bench.iterations() / floor;
  bench.counters["peak_rss_mb"] = PeakRssMegabytes();
  bench.counters["browser_peak_pss_mb"] = browserPeak;
}

void ColdFirstAnswer(benchmark::State& bench) {
  FakeDouyinService& service = SharedTrustedService();
  const FakeAuthor author = MakeFakeAuthor(92, "冷启动基准作者", 40, 1000);
  service.AddAuthor(author);
  FakeWebRules rules;
  rules.pageOnly = true;
  service.SetWebRules(rules);
  std::vector<double> cold, warm;
  for (auto _ : bench) {
    for (int round = 0; round < 5; ++round) {
      ScratchFolder scratch;
      WebSession session(SessionIn(scratch));
      for (std::vector<double>* times : {&cold, &warm}) {
        PageSource page(session, nullptr);
        const auto start = Clock::now();
        const WorksPage first = page.List({ListKind::AuthorPosts, Utf8ToLocal(author.secUid), {}})->Next();
        times->push_back(std::chrono::duration<double>(Clock::now() - start).count());
        if (first.works.size() != 18) std::fprintf(stderr, "first answer: %zu works\n", first.works.size());
      }
    }
    bench.SetIterationTime(Median(cold));
  }
  bench.counters["cold_s"] = Median(cold);
  bench.counters["warm_s"] = Median(warm);
}

void DirectOnly(benchmark::State& bench) {
  FakeDouyinService& service = SharedTrustedService();
  service.SetWebRules({});
  const FakeAuthor author = MakeFakeAuthor(42, "基准作者", 100, 1 << 20);
  service.AddAuthor(author);
  bool started = false;
  for (auto _ : bench) {
    ScratchFolder scratch;
    WebSession session(SessionIn(scratch));
    BrowserMemory memory(session);
    bench.SetIterationTime(CollectOnce(session, scratch, author));
    started = started || memory.Stop() > 0 || session.BrowserProcessId() != 0;
  }
  bench.counters["peak_rss_mb"] = PeakRssMegabytes();
  bench.counters["browser_started"] = started ? 1 : 0;
}

BENCHMARK(ThroughThePage)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(ColdFirstAnswer)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(DirectOnly)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
