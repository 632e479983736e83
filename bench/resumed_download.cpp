// Bytes on the wire for a broken video download: a 50 MB video whose first transfer the
// fake service cuts at 90 %, fetched by the tool's download over its addresses. The figure
// is the bytes the service sent over the video's size; it does not depend on the machine.
//
//   build/bench/bench_resumed_download
//
// BM_ResumedAfterCut is the tool as it is (the next address is asked for the rest);
// BM_StartedOverAfterCut the same download from a server that ignores ranges, which is what
// a download that starts over costs.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/platform/resource_download.h"
#include "fields/local_utf8.h"
#include "tests/support/fake_douyin_service.h"
#include "tests/support/scratch_folder.h"

namespace {

constexpr size_t kVideoBytes = 50u << 20;

void CutOnceAt90Percent(benchmark::State& bench, bool ignoreRanges) {
  FakeDouyinService service;
  const FakeAuthor author = MakeFakeAuthor(42, "基准作者", 1, kVideoBytes);
  service.AddAuthor(author);
  FakeCdnRules rules;
  rules.ignoreRanges = ignoreRanges;
  service.SetCdnRules(rules);
  const std::string& id = author.works[0].awemeId;
  const std::vector<std::string> urls = service.PlayUrls(id);
  const std::vector<Text> mirrors(urls.begin(), urls.end());
  DownloadSettings settings;
  settings.trustedCertificatePem = service.CertificatePem();
  double ratio = 0;
  for (auto _ : bench) {
    ScratchFolder scratch;
    FakeFaultRule cut{FakeRoute::Video, FakeFault::CutMidBody, id, 1};
    cut.cutPercent = 90;
    service.Fail(cut);
    const size_t before = service.VideoBytesSent();
    const DownloadOutcome outcome =
        DownloadToFile(mirrors, {}, Utf8ToLocal((scratch.Path() / "v.mp4").string()), settings);
    if (!outcome.ok) bench.SkipWithError("the video did not arrive");
    ratio = static_cast<double>(service.VideoBytesSent() - before) / kVideoBytes;
  }
  bench.counters["wire_ratio"] = ratio;
}

void BM_ResumedAfterCut(benchmark::State& bench) { CutOnceAt90Percent(bench, false); }
void BM_StartedOverAfterCut(benchmark::State& bench) { CutOnceAt90Percent(bench, true); }

BENCHMARK(BM_ResumedAfterCut)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_StartedOverAfterCut)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
