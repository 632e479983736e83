// HttpAccess against one curl process doing the same work, both on the loopback HTTPS
// recording server, measured in the same run: 1,000 sequential GETs of a 1 KB answer
// (requests per second) and one 200 MB body (bytes per second).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "http/http_access.h"
#include "tests/http/recording_server.h"

namespace {

constexpr int kRequests = 1000;
constexpr uint64_t kLargeBody = 200ull * 1000 * 1000;

RecordingServer& SmallAnswers() {
  static RecordingServer* server = [] {
    auto* s = new RecordingServer(true);
    const std::string body(1024, 'b');
    s->SetResponder([body](const std::string&) { return AnswerWith(body); });
    return s;
  }();
  return *server;
}

RecordingServer& LargeAnswer() {
  static RecordingServer* server = [] {
    auto* s = new RecordingServer(true);
    s->SetResponder([](const std::string&) {
      CannedAnswer a;
      a.bytes = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kLargeBody) + "\r\n\r\n";
      a.extraBodyBytes = kLargeBody;
      return a;
    });
    return s;
  }();
  return *server;
}

std::string PageUrl(int i) { return SmallAnswers().BaseUrl() + "/page/" + std::to_string(i); }

void RunCurl(const std::string& arguments, benchmark::State& state) {
  const std::string command = "curl --http1.1 -k -s " + arguments;
  if (std::system(command.c_str()) != 0) state.SkipWithError("curl failed");
}

void BM_HttpAccess_1000Gets(benchmark::State& state) {
  for (auto _ : state) {
    for (int i = 0; i < kRequests; ++i) {
      const Bytes body = HttpAccess(PageUrl(i));
      if (body.size() != 1024) state.SkipWithError("short answer");
    }
  }
  state.SetItemsProcessed(state.iterations() * kRequests);
}

void BM_CurlProcess_1000Gets(benchmark::State& state) {
  const std::string config = (std::filesystem::temp_directory_path() /
                              ("trawlix_bench_urls_" + std::to_string(::getpid()))).string();
  {
    std::ofstream out(config);
    for (int i = 0; i < kRequests; ++i) {
      out << "url = \"" << PageUrl(i) << "\"\noutput = \"/dev/null\"\n";
    }
  }
  for (auto _ : state) RunCurl("-K " + config, state);
  std::filesystem::remove(config);
  state.SetItemsProcessed(state.iterations() * kRequests);
}

void BM_HttpAccess_200MB(benchmark::State& state) {
  for (auto _ : state) {
    const Bytes body = HttpAccess(LargeAnswer().BaseUrl() + "/large");
    if (body.size() != kLargeBody) state.SkipWithError("short body");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kLargeBody));
}

void BM_CurlProcess_200MB(benchmark::State& state) {
  for (auto _ : state) RunCurl("-o /dev/null " + LargeAnswer().BaseUrl() + "/large", state);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kLargeBody));
}

}  // namespace

BENCHMARK(BM_HttpAccess_1000Gets)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(15);
BENCHMARK(BM_CurlProcess_1000Gets)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(15);
BENCHMARK(BM_HttpAccess_200MB)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(15);
BENCHMARK(BM_CurlProcess_200MB)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(15);

BENCHMARK_MAIN();
