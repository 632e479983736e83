// HttpAccess against one curl process doing the same work, both on the loopback HTTPS
// recording server (in a process of its own), measured in the same run: 1,000 sequential
// GETs of a 1 KB answer (requests per second) and one 200 MB body (bytes per second).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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

// A loopback HTTPS server in a process of its own, so that HttpAccess and the curl process
// both talk to another process, as to a real server; a server thread inside the benchmark
// would let the scheduler run HttpAccess and the server side by side on one core. The
// server ends with the benchmark: it waits on a pipe whose writing end only we hold.
class ServerProcess {
 public:
  explicit ServerProcess(const RecordingServer::Responder& responder) {
    int portPipe[2];
    int lifeline[2];
    if (::pipe(portPipe) != 0 || ::pipe(lifeline) != 0) std::abort();
    if (::fork() == 0) {
      ::close(portPipe[0]);
      ::close(lifeline[1]);
      RecordingServer server(true);
      server.SetResponder(responder);
      const int port = server.port();
      if (::write(portPipe[1], &port, sizeof port) != sizeof port) std::_Exit(1);
      char byte;
      while (::read(lifeline[0], &byte, 1) != 0) {
      }
      std::_Exit(0);
    }
    ::close(portPipe[1]);
    ::close(lifeline[0]);
    int port = 0;
    if (::read(portPipe[0], &port, sizeof port) != sizeof port) std::abort();
    ::close(portPipe[0]);
    baseUrl_ = "https://127.0.0.1:" + std::to_string(port);
  }
  const std::string& BaseUrl() const { return baseUrl_; }

 private:
  std::string baseUrl_;
};

ServerProcess* gSmallAnswers = nullptr;
ServerProcess* gLargeAnswer = nullptr;

// Started before the benchmark library or libcurl run any thread, so the forks are clean.
void StartServers() {
  const std::string page(1024, 'b');
  gSmallAnswers = new ServerProcess([page](const std::string&) { return AnswerWith(page); });
  gLargeAnswer = new ServerProcess([](const std::string&) {
    CannedAnswer a;
    a.bytes = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kLargeBody) + "\r\n\r\n";
    a.extraBodyBytes = kLargeBody;
    return a;
  });
}

const ServerProcess& SmallAnswers() { return *gSmallAnswers; }
const ServerProcess& LargeAnswer() { return *gLargeAnswer; }

std::string PageUrl(int i) { return SmallAnswers().BaseUrl() + "/page/" + std::to_string(i); }

void RunCurl(const std::string& arguments, benchmark::State& state) {
  const std::string command = "curl --http1.1 -k -s " + arguments;
  if (std::system(command.c_str()) != 0) state.SkipWithError("curl failed");
}

// The curl configuration fetching the 1,000 pages into /dev/null; removed at exit.
const std::string& CurlPagesConfig() {
  static const std::string config = [] {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("trawlix_bench_urls_" + std::to_string(::getpid()))).string();
    std::ofstream out(path);
    for (int i = 0; i < kRequests; ++i) {
      out << "url = \"" << PageUrl(i) << "\"\noutput = \"/dev/null\"\n";
    }
    std::atexit([] { std::filesystem::remove(CurlPagesConfig()); });
    return path;
  }();
  return config;
}

// The four sides measured, each written once for the single and the paired benchmarks.
void HttpAccessPages(benchmark::State& state) {
  for (int i = 0; i < kRequests; ++i) {
    if (HttpAccess(PageUrl(i)).size() != 1024) state.SkipWithError("short answer");
  }
}

void CurlPages(benchmark::State& state) { RunCurl("-K " + CurlPagesConfig(), state); }

Bytes HttpAccessLarge() { return HttpAccess(LargeAnswer().BaseUrl() + "/large"); }

void CurlLarge(benchmark::State& state) {
  RunCurl("-o /dev/null " + LargeAnswer().BaseUrl() + "/large", state);
}

// The call ends when the body is handed over; checking and freeing it is the caller's
// business, done outside every timing.
void CheckAndFree(benchmark::State& state, Bytes& body) {
  if (body.size() != kLargeBody) state.SkipWithError("short body");
  Bytes().swap(body);
}

void BM_HttpAccess_1000Gets(benchmark::State& state) {
  for (auto _ : state) HttpAccessPages(state);
  state.SetItemsProcessed(state.iterations() * kRequests);
}

void BM_CurlProcess_1000Gets(benchmark::State& state) {
  for (auto _ : state) CurlPages(state);
  state.SetItemsProcessed(state.iterations() * kRequests);
}

void BM_HttpAccess_200MB(benchmark::State& state) {
  for (auto _ : state) {
    Bytes body = HttpAccessLarge();
    state.PauseTiming();
    CheckAndFree(state, body);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kLargeBody));
}

void BM_CurlProcess_200MB(benchmark::State& state) {
  for (auto _ : state) CurlLarge(state);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kLargeBody));
}

// The two sides in turn within each repetition, which of them goes first swapped every
// time, so that the machine's changing load falls on both alike. "ratio" is curl's time
// over HttpAccess's: at least 1 when HttpAccess is as fast.
template <typename Ours, typename Curl>
void Paired(benchmark::State& state, Ours ours, Curl curl) {
  using Clock = std::chrono::steady_clock;
  const auto seconds = [](auto&& run) {
    const Clock::time_point start = Clock::now();
    run();
    return std::chrono::duration<double>(Clock::now() - start).count();
  };
  static int round = 0;
  for (auto _ : state) {
    double oursSeconds = 0;
    double curlSeconds = 0;
    if (round++ % 2 == 0) {
      oursSeconds = seconds(ours);
      curlSeconds = seconds(curl);
    } else {
      curlSeconds = seconds(curl);
      oursSeconds = seconds(ours);
    }
    state.counters["ours_ms"] = oursSeconds * 1000;
    state.counters["curl_ms"] = curlSeconds * 1000;
    state.counters["ratio"] = curlSeconds / oursSeconds;
  }
}

void BM_Paired_1000Gets(benchmark::State& state) {
  Paired(state, [&] { HttpAccessPages(state); }, [&] { CurlPages(state); });
}

void BM_Paired_200MB(benchmark::State& state) {
  Bytes body;
  bool fetched = false;
  const auto checkFetched = [&] {
    if (fetched) CheckAndFree(state, body);
    fetched = false;
  };
  Paired(
      state,
      [&] {
        body = HttpAccessLarge();
        fetched = true;
      },
      [&] {
        checkFetched();  // the result of the call before, outside either timing
        CurlLarge(state);
      });
  checkFetched();
}

// The same 200 MB through the shared curl setup with the body thrown away, and the cost of
// filling a fresh 200 MB buffer on one thread (every page faulted in by its first write):
// the parts HttpAccess's figure is made of. HttpAccess has the buffer's pages mapped on
// another thread while the body arrives.
size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

void BM_CurlSessionDiscarding_200MB(benchmark::State& state) {
  const std::string url = LargeAnswer().BaseUrl() + "/large";
  for (auto _ : state) {
    CurlHandle handle(CurlUse::Request);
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

BENCHMARK(BM_Paired_1000Gets)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(15);
BENCHMARK(BM_Paired_200MB)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(15);

int main(int argc, char** argv) {
  StartServers();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
