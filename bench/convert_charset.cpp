// The GBK <-> UTF-8 conversions: 8 MB of mixed Chinese/ASCII text in both directions through
// ConvertCharset, each next to the iconv command doing the same, the two sides taking turns
// round by round so that the machine's load falls on both alike; and the listing page of
// listing_page.h, mostly ASCII, the way a page is converted on arrival (ConvertCharset) and
// for parsing (LocalToUtf8). The command's time is real time: it includes starting the
// process and reading the file.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "bench/listing_page.h"
#include "fields/charset.h"
#include "fields/code_page.h"
#include "fields/local_utf8.h"

namespace {

constexpr size_t kInputSize = 8 << 20;

// Sentences of common Chinese characters (GB2312 level 1, rows B0-D6) with ASCII words and
// digits between them, about half the bytes each, as in a page of the service's answers.
const Bytes& Utf8Input() {
  static const Bytes input = [] {
    std::mt19937 random(936);
    std::string gbk;
    while (gbk.size() < kInputSize) {
      const int hanzi = 4 + random() % 12;
      for (int i = 0; i < hanzi; ++i) {
        gbk += static_cast<char>(0xB0 + random() % 39);
        gbk += static_cast<char>(0xA1 + random() % 94);
      }
      gbk += " \"aweme_id\":\"" + std::to_string(random()) + "\", ";
    }
    Text utf8 = GbkToUtf8(gbk);
    utf8.resize(kInputSize);
    while (static_cast<unsigned char>(utf8.back()) >= 0x80) utf8.pop_back();  // whole characters
    return BytesOf(utf8);
  }();
  return input;
}

const Bytes& GbkInput() {
  static const Bytes input = ConvertCharset(Utf8Input());
  return input;
}

// The inputs written to temporary files for the commands; main removes them.
std::string utf8File;
std::string gbkFile;

std::string WriteTemporaryFile(const Bytes& bytes) {
  char name[] = "/tmp/trawlix_bench_convert_XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) return {};
  close(fd);
  std::ofstream(name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return name;
}

std::string IconvCommandLine(const char* from, const char* to, const std::string& file) {
  return std::string("iconv -f ") + from + " -t " + to + " " + file + " > /dev/null";
}

// Each round converts input once through ConvertCharset and once through the iconv command,
// the order alternating from round to round. "ratio" is iconv's time over ours: the ratio of
// the rates, at least 1 when ConvertCharset is as fast.
void PairedWithIconv(benchmark::State& state, const Bytes& input, const char* fromName,
                     const char* toName, const char* iconvFrom, const char* iconvTo,
                     const std::string& file) {
  if (file.empty()) {
    state.SkipWithError("no temporary input file");
    return;
  }
  using Clock = std::chrono::steady_clock;
  const auto seconds = [](auto&& run) {
    const Clock::time_point start = Clock::now();
    run();
    return std::chrono::duration<double>(Clock::now() - start).count();
  };
  const std::string command = IconvCommandLine(iconvFrom, iconvTo, file);
  bool commandFailed = false;
  const auto ours = [&] {
    Bytes out = ConvertCharset(input, fromName, toName);
    benchmark::DoNotOptimize(out.data());
  };
  const auto iconv = [&] { commandFailed |= std::system(command.c_str()) != 0; };
  int round = 0;
  for (auto _ : state) {
    double oursSeconds = 0;
    double iconvSeconds = 0;
    if (round++ % 2 == 0) {
      oursSeconds = seconds(ours);
      iconvSeconds = seconds(iconv);
    } else {
      iconvSeconds = seconds(iconv);
      oursSeconds = seconds(ours);
    }
    if (commandFailed) {
      state.SkipWithError("the iconv command failed");
      break;
    }
    state.counters["ours_mb_per_s"] = static_cast<double>(input.size()) / oursSeconds / 1e6;
    state.counters["iconv_mb_per_s"] = static_cast<double>(input.size()) / iconvSeconds / 1e6;
    state.counters["ratio"] = iconvSeconds / oursSeconds;
  }
}

void BM_Paired_ConvertCharset(benchmark::State& state) {
  PairedWithIconv(state, Utf8Input(), "UTF-8", "GBK", "UTF-8", "CP936", utf8File);
}

void BM_Paired_ConvertCharsetFromGbk(benchmark::State& state) {
  PairedWithIconv(state, GbkInput(), "GBK", "UTF-8", "CP936", "UTF-8", gbkFile);
}

void BM_ConvertCharsetListingPage(benchmark::State& state) {
  const Bytes page = BytesOf(listing_page::PageUtf8());
  for (auto _ : state) {
    Bytes out = ConvertCharset(page);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}

void BM_LocalToUtf8ListingPage(benchmark::State& state) {
  const std::string& page = listing_page::PageGbk();
  for (auto _ : state) {
    std::string out = LocalToUtf8(page);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}

}  // namespace

BENCHMARK(BM_Paired_ConvertCharset)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(15);
BENCHMARK(BM_Paired_ConvertCharsetFromGbk)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(15);
BENCHMARK(BM_ConvertCharsetListingPage)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_LocalToUtf8ListingPage)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  utf8File = WriteTemporaryFile(Utf8Input());
  gbkFile = WriteTemporaryFile(GbkInput());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const std::string& file : {utf8File, gbkFile})
    if (!file.empty()) std::remove(file.c_str());
  return 0;
}
