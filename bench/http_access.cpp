// HttpAccess against one curl process doing the same work, both on the loopback HTTPS
// recording server, measured in the same run: 1,000 sequential GETs of a 1 KB answer
// (requests per second) and one 200 MB body (bytes per second).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "http/curl_session.h"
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
    Bytes body = HttpAccess(LargeAnswer().BaseUrl() + "/large");
    // The call ends when the body is handed over; freeing it is the caller's business.
    state.PauseTiming();
    if (body.size() != kLargeBody) state.SkipWithError("short body");
    Bytes().swap(body);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kLargeBody));
}

void BM_CurlProcess_200MB(benchmark::State& state) {
  for (auto _ : state) RunCurl("-o /dev/null " + LargeAnswer().BaseUrl() + "/large", state);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kLargeBody));
}

// The same 200 MB through the shared curl setup with the body thrown away, and the cost of
// filling a fresh 200 MB buffer on one thread (every page faulted in by its first write):
// the parts HttpAccess's figure is made of. HttpAccess has the buffer's pages mapped on
// another thread while the body arrives.
size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

void BM_CurlSessionDiscarding_200MB(benchmark::State& state) {
  const std::string url = LargeAnswer().BaseUrl() + "/large";
  for (auto _ : state) {
    CurlHandle handle(false);
    StallGuard guard;
    ApplyCommonCurlOptions(handle.get(), false, guard);
    curl_easy_setopt(handle.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, &Discard);
    if (curl_easy_perform(handle.get()) != CURLE_OK) state.SkipWithError("transfer failed");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kLargeBody));
}

void BM_FreshBuffer_200MB(benchmark::State& state) {
  const std::vector<unsigned char> piece(16384, 'x');
  for (auto _ : state) {
    Bytes body;
    body.reserve(kLargeBody);
    while (body.size() < kLargeBody) {
      const size_t take = std::min<size_t>(piece.size(), kLargeBody - body.size());
      body.insert(body.end(), piece.begin(), piece.begin() + take);  // never past the reserve
    }
    benchmark::DoNotOptimize(body.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kLargeBody));
}

}  // namespace

BENCHMARK(BM_CurlSessionDiscarding_200MB)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(15);
BENCHMARK(BM_FreshBuffer_200MB)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(15);
BENCHMARK(BM_HttpAccess_1000Gets)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(15);
BENCHMARK(BM_CurlProcess_1000Gets)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(15);
BENCHMARK(BM_HttpAccess_200MB)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(15);
BENCHMARK(BM_CurlProcess_200MB)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(15);

BENCHMARK_MAIN();
