// The GBK <-> UTF-8 conversions, each next to the iconv command doing the same in the same
// run: 8 MB of mixed Chinese/ASCII text in both directions through ConvertCharset, and the
// listing page of listing_page.h, mostly ASCII, the way a page is converted on arrival
// (ConvertCharset) and for parsing (LocalToUtf8). The commands report real time, so their
// figures include starting the process and reading the file.

#include <benchmark/benchmark.h>
#include <unistd.h>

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

void IconvCommand(benchmark::State& state, const char* from, const char* to,
                  const std::string& file, size_t bytes) {
  if (file.empty()) {
    state.SkipWithError("no temporary input file");
    return;
  }
  const std::string command = std::string("iconv -f ") + from + " -t " + to + " " + file + " > /dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("the iconv command failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_ConvertCharset(benchmark::State& state) {
  const Bytes& input = Utf8Input();
  for (auto _ : state) {
    Bytes out = ConvertCharset(input);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}

void BM_IconvCommand(benchmark::State& state) {
  IconvCommand(state, "UTF-8", "CP936", utf8File, Utf8Input().size());
}

void BM_ConvertCharsetFromGbk(benchmark::State& state) {
  const Bytes& input = GbkInput();
  for (auto _ : state) {
    Bytes out = ConvertCharset(input, "GBK", "UTF-8");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}

void BM_IconvCommandFromGbk(benchmark::State& state) {
  IconvCommand(state, "CP936", "UTF-8", gbkFile, GbkInput().size());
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

BENCHMARK(BM_ConvertCharset)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_IconvCommand)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_ConvertCharsetFromGbk)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_IconvCommandFromGbk)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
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
