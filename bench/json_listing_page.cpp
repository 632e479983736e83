// The listing page of listing_page.h parsed and read the way the listing worker does it:
// GetCount of the list, then four paths per work. The same page goes through node's
// JSON.parse with the same reads in the same run, for comparison, the two sides taking
// turns batch by batch (BM_Paired_ListingPage), so that the machine's load falls on both
// alike.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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

// One page parsed and read as the listing worker does; returns bytes read, so nothing is
// optimised away.
size_t ReadPage(JsonDocument& doc, const std::string& page) {
  size_t bytes = 0;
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
  return bytes;
}

void BM_JsonDocumentListingPage(benchmark::State& state) {
  const std::string& page = PageGbk();
  JsonDocument doc;
  size_t bytes = 0;
  for (auto _ : state) bytes += ReadPage(doc, page);
  benchmark::DoNotOptimize(bytes);
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(page.size()));
  state.counters["page_bytes"] = static_cast<double>(page.size());
}
BENCHMARK(BM_JsonDocumentListingPage)->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(9);

const char kNodeScript[] = R"JS(
const fs = require('fs');
const text = fs.readFileSync(process.argv[2], 'utf8');
const perBatch = Number(process.argv[3]);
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
function batch() {
  const t0 = process.hrtime.bigint();
  for (let i = 0; i < perBatch; i++) page();
  return Number(process.hrtime.bigint() - t0) / 1e9 / perBatch;
}
// A batch for each line read, its seconds per page written back.
process.stdout.write('ready\n');
let pending = '';
process.stdin.on('data', (chunk) => {
  pending += chunk;
  let line;
  while ((line = pending.indexOf('\n')) >= 0) {
    pending = pending.slice(line + 1);
    process.stdout.write(batch() + (sink > 0 ? '\n' : 'x\n'));
  }
});
)JS";

// The node script and the page in a temporary folder, removed when this goes.
struct NodeFiles {
  NodeFiles() {
    std::string t = (std::filesystem::temp_directory_path() / "bench_json_XXXXXX").string();
    if (!mkdtemp(t.data())) return;
    dir = t;
    std::ofstream(dir / "page.js") << kNodeScript;
    // Node reads the same characters the document reads.
    std::ofstream(dir / "page.json", std::ios::binary) << LocalToUtf8(PageGbk());
  }
  ~NodeFiles() {
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }
  bool Usable() const {
    return !dir.empty() && std::system("command -v node >/dev/null 2>&1") == 0;
  }
  std::filesystem::path dir;
};

// Node kept running with the page loaded and warmed up; each line written to it runs one
// batch of pages, and it answers the batch's seconds per page as it timed them.
class NodeBatches {
 public:
  explicit NodeBatches(const NodeFiles& files, int pagesPerBatch) {
    int toNode[2];
    int fromNode[2];
    if (!files.Usable() || pipe(toNode) != 0) return;
    if (pipe(fromNode) != 0) {
      close(toNode[0]);
      close(toNode[1]);
      return;
    }
    const std::string script = (files.dir / "page.js").string();
    const std::string page = (files.dir / "page.json").string();
    const std::string perBatch = std::to_string(pagesPerBatch);
    child_ = fork();
    if (child_ == 0) {
      dup2(toNode[0], 0);
      dup2(fromNode[1], 1);
      close(toNode[1]);
      close(fromNode[0]);
      execlp("node", "node", script.c_str(), page.c_str(), perBatch.c_str(), nullptr);
      _exit(127);
    }
    close(toNode[0]);
    close(fromNode[1]);
    toNode_ = fdopen(toNode[1], "w");
    fromNode_ = fdopen(fromNode[0], "r");
    char ready[16] = {};
    if (child_ < 0 || !toNode_ || !fromNode_ || std::fscanf(fromNode_, "%15s", ready) != 1 ||
        std::string(ready) != "ready") {
      Stop();
    }
  }
  ~NodeBatches() { Stop(); }

  bool Running() const { return child_ > 0; }

  // Seconds per page of one batch; a negative value when node did not answer.
  double Batch() {
    double seconds = -1;
    if (!Running() || std::fputs("go\n", toNode_) < 0 || std::fflush(toNode_) != 0 ||
        std::fscanf(fromNode_, "%lf", &seconds) != 1) {
      return -1;
    }
    return seconds;
  }

 private:
  void Stop() {
    if (toNode_) std::fclose(toNode_);
    if (fromNode_) std::fclose(fromNode_);
    toNode_ = fromNode_ = nullptr;
    if (child_ > 0) waitpid(child_, nullptr, 0);
    child_ = -1;
  }

  pid_t child_ = -1;
  FILE* toNode_ = nullptr;
  FILE* fromNode_ = nullptr;
};

// Each round a batch of pages through the document and a batch through node, the order
// alternating from round to round. "ratio" is node's time per page over ours: at least 1
// when the document is as fast.
void BM_Paired_ListingPage(benchmark::State& state) {
  constexpr int kPagesPerBatch = 40;
  const NodeFiles files;
  NodeBatches node(files, kPagesPerBatch);
  if (!node.Running()) {
    state.SkipWithError("node is not installed or did not start");
    return;
  }
  const std::string& page = PageGbk();
  JsonDocument doc;
  size_t bytes = 0;
  const auto ours = [&] {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kPagesPerBatch; ++i) bytes += ReadPage(doc, page);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
           kPagesPerBatch;
  };
  int round = 0;
  for (auto _ : state) {
    double oursSeconds = 0;
    double nodeSeconds = 0;
    if (round++ % 2 == 0) {
      oursSeconds = ours();
      nodeSeconds = node.Batch();
    } else {
      nodeSeconds = node.Batch();
      oursSeconds = ours();
    }
    if (nodeSeconds <= 0) {
      state.SkipWithError("node stopped answering");
      break;
    }
    state.counters["ours_pages_per_s"] = 1 / oursSeconds;
    state.counters["node_pages_per_s"] = 1 / nodeSeconds;
    state.counters["ratio"] = nodeSeconds / oursSeconds;
  }
  benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_Paired_ListingPage)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(30);

}  // namespace

BENCHMARK_MAIN();
