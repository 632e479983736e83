// The listing page of listing_page.h parsed and read the way the listing worker does it:
// GetCount of the list, then four paths per work. The same page goes through node's
// JSON.parse with the same reads in the same run, for comparison.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/listing_page.h"
#include "fields/local_utf8.h"
#include "json/json_document.h"

namespace {

using listing_page::PageGbk;

void BM_JsonDocumentListingPage(benchmark::State& state) {
  const std::string& page = PageGbk();
  JsonDocument doc;
  size_t bytes = 0;
  for (auto _ : state) {
    doc.Parse(page);
    int count = doc.GetCount("['aweme_list']");
    for (int n = 0; n < count; ++n) {
      std::string item = "['aweme_list'][" + std::to_string(n) + "]";
      bytes += doc.GetText(item + "['aweme_id']").size();
      bytes += doc.GetText(item + ".video['play_addr']['url_list'][0]").size();
      bytes += doc.GetText(item + ".desc").size();
      bytes += doc.GetText(item + "['create_time']").size();
    }
    doc.Clear();
  }
  benchmark::DoNotOptimize(bytes);
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(page.size()));
  state.counters["page_bytes"] = static_cast<double>(page.size());
}
BENCHMARK(BM_JsonDocumentListingPage)->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(9);

const char kNodeScript[] = R"JS(
const fs = require('fs');
const text = fs.readFileSync(process.argv[2], 'utf8');
const batches = Number(process.argv[3]), perBatch = Number(process.argv[4]);
let sink = 0;
function page() {
  const d = JSON.parse(text);
  const list = d.aweme_list;
  const count = Array.isArray(list) ? list.length : 0;
  for (let n = 0; n < count; n++) {
    const w = list[n];
    sink += String(w.aweme_id).length + String(w.video.play_addr.url_list[0]).length +
            String(w.desc).length + String(w.create_time).length;
  }
}
for (let i = 0; i < perBatch * 2; i++) page();
const out = [];
for (let b = 0; b < batches; b++) {
  const t0 = process.hrtime.bigint();
  for (let i = 0; i < perBatch; i++) page();
  out.push(Number(process.hrtime.bigint() - t0) / 1e9 / perBatch);
}
process.stdout.write(out.join('\n') + '\n' + (sink > 0 ? '' : 'x'));
)JS";

// Seconds per page of node, one figure per batch; empty when node cannot run.
const std::vector<double>& NodeSecondsPerPage() {
  static const std::vector<double> seconds = [] {
    std::vector<double> result;
    if (std::system("command -v node >/dev/null 2>&1") != 0) return result;
    std::string t = (std::filesystem::temp_directory_path() / "bench_json_XXXXXX").string();
    if (!mkdtemp(t.data())) return result;
    std::filesystem::path dir(t);
    {
      std::ofstream(dir / "page.js") << kNodeScript;
      // Node reads the same characters the document reads.
      std::ofstream(dir / "page.json", std::ios::binary) << LocalToUtf8(PageGbk());
    }
    std::string command = "node '" + (dir / "page.js").string() + "' '" + (dir / "page.json").string() + "' 30 40";
    if (FILE* p = popen(command.c_str(), "r")) {
      double s;
      while (std::fscanf(p, "%lf", &s) == 1) result.push_back(s);
      pclose(p);
    }
    std::filesystem::remove_all(dir);
    return result;
  }();
  return seconds;
}

void BM_NodeJsonParseListingPage(benchmark::State& state) {
  const std::vector<double>& seconds = NodeSecondsPerPage();
  if (seconds.empty()) {
    state.SkipWithError("node is not installed");
    return;
  }
  // One iteration per batch node timed; the time shown is their mean, the counter their
  // median, in pages per second.
  size_t i = 0;
  for (auto _ : state) state.SetIterationTime(seconds[i++ % seconds.size()]);
  std::vector<double> sorted = seconds;
  std::sort(sorted.begin(), sorted.end());
  state.counters["median_pages_per_s"] = 1.0 / sorted[sorted.size() / 2];
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(PageGbk().size()));
}
BENCHMARK(BM_NodeJsonParseListingPage)->UseManualTime()->Iterations(30)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
