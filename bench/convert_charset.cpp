// ConvertCharset (UTF-8 to GBK) on 8 MB of mixed Chinese/ASCII text, next to the
// `iconv -f UTF-8 -t CP936` command on the same file in the same run. Both report real
// time, so the command's figure includes starting the process and reading the file.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "fields/charset.h"
#include "fields/code_page.h"

namespace {

constexpr size_t kInputSize = 8 << 20;

// Sentences of common Chinese characters (GB2312 level 1, rows B0-D6) with ASCII words and digits
// between them, about half the bytes each, as in a page of the service's answers.
const Bytes& Input() {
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

// The input written to a temporary file for the command; main removes it.
std::string inputFile;

void WriteInputFile() {
  char name[] = "/tmp/trawlix_bench_convert_XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) return;
  close(fd);
  std::ofstream(name, std::ios::binary)
      .write(reinterpret_cast<const char*>(Input().data()),
             static_cast<std::streamsize>(Input().size()));
  inputFile = name;
}

void BM_ConvertCharset(benchmark::State& state) {
  const Bytes& input = Input();
  for (auto _ : state) {
    Bytes out = ConvertCharset(input);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}
BENCHMARK(BM_ConvertCharset)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_IconvCommand(benchmark::State& state) {
  if (inputFile.empty()) {
    state.SkipWithError("no temporary input file");
    return;
  }
  const std::string command = "iconv -f UTF-8 -t CP936 " + inputFile + " > /dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("the iconv command failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Input().size()));
}
BENCHMARK(BM_IconvCommand)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  WriteInputFile();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!inputFile.empty()) std::remove(inputFile.c_str());
  return 0;
}
