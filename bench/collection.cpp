// Whole collections from the fake service on the in-memory desktop, with the product's
// pacing (200 ms after each new work) and time-outs.
//
//   build/bench/bench_collection --benchmark_filter=HundredWorksOfOneMegabyte
//   build/bench/bench_collection --benchmark_filter=ThousandWorksOfOneMegabyte
//   build/bench/bench_collection --benchmark_filter=FiftyWorksOfFiftyMegabytes
//
// Run each on its own (scripts/bench --all does): peak_rss_mb is the high-water mark of
// the whole process, the fake service's share included.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "app/collection/collector_state.h"
#include "app/collection/driver.h"
#include "fields/local_utf8.h"
#include "app/desktop/memory_desktop.h"
#include "app/collection/workflow.h"
#include "tests/support/fake_douyin_service.h"
#include "tests/support/scratch_folder.h"

namespace {

// One collection of `works` new works of `videoBytes` each; returns the seconds from the
// click to the summary.
double CollectOnce(FakeDouyinService& service, const FakeAuthor& author,
                   const WorkflowTimings& timings) {
  ScratchFolder scratch;
  const auto saveFolder = scratch.Path() / "videos";
  std::filesystem::create_directories(saveFolder);
  auto state = std::make_shared<CollectorState>(Utf8ToLocal(scratch.Utf8()));
  state->saveFolder.Set(Utf8ToLocal(saveFolder.string() + "/"));
  auto desktop = std::make_shared<MemoryDesktop>();
  DownloadSettings download;
  download.trustedCertificatePem = service.CertificatePem();
  const WorkflowPtr workflow = MakeWorkflow(state, desktop, service.Endpoints(), timings, download);

  desktop->SetLinkText(service.ShortLink(author.works[0].awemeId));
  const auto start = std::chrono::steady_clock::now();
  OnCollectClicked(workflow);
  for (;;) {
    if (desktop->CollectEnabled() && desktop->Notices().size() >= 2) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const std::shared_ptr<const CollectionReport> report = workflow->reports.Last();
  const int failed = report ? report->failed : -1;
  if (failed != 0 || desktop->RowCount() != static_cast<int>(author.works.size())) {
    std::fprintf(stderr, "collection incomplete: %d rows, %d failed\n", desktop->RowCount(), failed);
  }
  return seconds;
}

double PeakRssMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

void Collection(benchmark::State& bench, int works, size_t videoBytes, int pauseMilliseconds = 200) {
  FakeDouyinService service;
  const FakeAuthor author = MakeFakeAuthor(42, "基准作者", works, videoBytes);
  service.AddAuthor(author);
  WorkflowTimings timings;
  timings.pauseAfterNewWorkMilliseconds = pauseMilliseconds;
  const double floor = works * pauseMilliseconds / 1000.0;
  double total = 0;
  for (auto _ : bench) {
    const double seconds = CollectOnce(service, author, timings);
    bench.SetIterationTime(seconds);
    total += seconds;
  }
  if (floor > 0) {  // a counter that is 0 in every repetition has no spread to report
    bench.counters["floor_s"] = floor;
    bench.counters["wall_over_floor"] = total / bench.iterations() / floor;
  }
  bench.counters["peak_rss_mb"] = PeakRssMegabytes();
}

void HundredWorksOfOneMegabyte(benchmark::State& bench) { Collection(bench, 100, 1 << 20); }
void ThousandWorksOfOneMegabyte(benchmark::State& bench) { Collection(bench, 1000, 1 << 20); }
void FiftyWorksOfFiftyMegabytes(benchmark::State& bench) { Collection(bench, 50, 50u << 20); }
// The same hundred works without the pauses: the work of a collection beyond its pacing.
void HundredWorksWithoutPauses(benchmark::State& bench) { Collection(bench, 100, 1 << 20, 0); }

BENCHMARK(HundredWorksOfOneMegabyte)
    ->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly();
// The slowest repetition: a collection held up by a connection the server dropped shows here.
double Slowest(const std::vector<double>& values) {
  return *std::max_element(values.begin(), values.end());
}

BENCHMARK(HundredWorksWithoutPauses)
    ->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(27)
    ->ComputeStatistics("max", Slowest)->ReportAggregatesOnly();
BENCHMARK(ThousandWorksOfOneMegabyte)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(FiftyWorksOfFiftyMegabytes)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
