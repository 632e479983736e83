// The page route with the real engine, on a display of its own:
//
//   tests/browser/run_on_display.sh build/bench/bench_page_route --benchmark_filter=ThroughThePage
//   tests/browser/run_on_display.sh build/bench/bench_page_route --benchmark_filter=DirectOnly
//
// ThroughThePage: an author of 300 works that only the page can list, with the product's
// pacing (200 ms after each new work) and the fake page's answers paced at 300 ms each;
// floor_s is the sum of both paces, peak_rss_mb the process's high-water mark with the
// engine running (its helper processes not included). DirectOnly: 100 works the service
// answers directly, with the session wired as the program wires it: engine_loaded says
// whether the engine's library was ever mapped (it must not be), peak_rss_mb is that of a
// process with a QApplication on the display and no engine. Run each on its own: the peak
// is the process's.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/browser/page_source.h"
#include "app/browser/web_engine_start.h"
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

// Whether the process has the engine's library mapped.
bool EngineLoaded() {
  std::ifstream maps("/proc/self/maps");
  const std::string all((std::istreambuf_iterator<char>(maps)), {});
  return all.find("libQt6WebEngineCore") != std::string::npos;
}

double PeakRssMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

// One collection with the web session wired as the program wires it; the window thread
// serves the engine meanwhile. Returns the seconds from the click to the summary.
double CollectOnce(FakeDouyinService& service, const FakeAuthor& author) {
  ScratchFolder scratch;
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
  WebSessionSettings web;
  web.endpoints = service.Endpoints();
  web.profileFolder = QString::fromStdString((scratch.Path() / "profile").string());
  web.engineModule = QStringLiteral(TRAWLIX_WEB_ENGINE_MODULE);
  WebSession session(web);
  workflow->makePageSource = [&session] { return std::make_shared<PageSource>(session, nullptr); };

  desktop->SetLinkText(service.ShortLink(author.works[0].awemeId));
  const auto start = std::chrono::steady_clock::now();
  OnCollectClicked(workflow);
  while (!(desktop->CollectEnabled() && WaitForDetachedWorkers(std::chrono::milliseconds(0)))) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const std::shared_ptr<const CollectionReport> report = workflow->reports.Last();
  if (!report || report->failed != 0 || desktop->RowCount() != static_cast<int>(author.works.size())) {
    std::fprintf(stderr, "collection incomplete: %d rows\n", desktop->RowCount());
  }
  return seconds;
}

FakeDouyinService& Service() {
  static FakeDouyinService* service = [] {
    auto* made = new FakeDouyinService;
    TrustCertificateInHome(qEnvironmentVariable("HOME").toStdString(), made->CertificatePem());
    return made;
  }();
  return *service;
}

void ThroughThePage(benchmark::State& bench) {
  FakeDouyinService& service = Service();
  const FakeAuthor author = MakeFakeAuthor(91, "网页基准作者", 300, 1 << 20);
  service.AddAuthor(author);
  FakeWebRules rules;
  rules.pageOnly = true;
  rules.answerDelay = std::chrono::milliseconds(kAnswerMilliseconds);
  service.SetWebRules(rules);
  const int answers = (300 + 17) / 18;
  const double floor = (300 * kPauseMilliseconds + answers * kAnswerMilliseconds) / 1000.0;
  double total = 0;
  for (auto _ : bench) {
    const double seconds = CollectOnce(service, author);
    bench.SetIterationTime(seconds);
    total += seconds;
  }
  bench.counters["floor_s"] = floor;
  bench.counters["wall_over_floor"] = total / bench.iterations() / floor;
  bench.counters["peak_rss_mb"] = PeakRssMegabytes();
}

void DirectOnly(benchmark::State& bench) {
  FakeDouyinService& service = Service();
  const FakeAuthor author = MakeFakeAuthor(42, "基准作者", 100, 1 << 20);
  service.AddAuthor(author);
  for (auto _ : bench) bench.SetIterationTime(CollectOnce(service, author));
  bench.counters["peak_rss_mb"] = PeakRssMegabytes();
  bench.counters["engine_loaded"] = EngineLoaded() ? 1 : 0;
}

BENCHMARK(ThroughThePage)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(DirectOnly)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  PrepareWebEngine();
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
