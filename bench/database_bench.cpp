// The collection database at the size of a long-used install: 100,000 records over 100
// authors. Measures the start-up fill of SeenSet, one work-record write and what a
// collection reads of its author's archive.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/store/author_archive.h"
#include "app/store/collection_database.h"
#include "app/platform/file_system.h"
#include "fields/local_utf8.h"
#include "app/store/profile_file.h"
#include "app/store/seen_set.h"

namespace {

constexpr int kAuthors = 100;
constexpr int kRecordsPerAuthor = 1000;

std::string WorkId(long long n) { return std::to_string(7300000000000000000LL + n); }

std::string PlayUrl(long long n) {
  return "https://v26-web.douyinvod.com/1f3a5c7e9b2d4f6a8c0e/67a1b2c3/video/tos/cn/"
         "tos-cn-ve-15/o" + std::to_string(n) +
         "AbCdEfGhIjKlMnOpQrStUvWx/?a=6383&ch=26&cr=3&dr=0&lr=all&cd=0%7C0%7C0%7C3&br=1234";
}

Text AuthorName(int author) { return Utf8ToLocal("作者") + std::to_string(author); }

// One database file for the whole run, built once the fast way (one write of the text).
const std::string& DatabaseDir() {
  static const std::string dir = [] {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "trawlix-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    std::string text = Utf8ToLocal("[全局存放]\r\n位置=/home/u/videos/\r\n");
    long long n = 0;
    for (int author = 0; author < kAuthors; ++author) {
      text += "[" + AuthorName(author) + "]\r\n";
      for (int key = 1; key <= kRecordsPerAuthor; ++key, ++n) {
        text += std::to_string(key) + "=" + WorkId(n) + " " + PlayUrl(n) + "\r\n";
      }
    }
    CollectionDatabase db(CollectionDatabase::PathIn(pattern));
    if (!WriteWholeFile(db.Path(), std::string_view(text))) std::abort();
    static std::string made;  // outlives the atexit handler registered after it
    made = pattern;
    std::atexit([] {
      std::error_code ignored;
      for (int i = 0; i < 100 && std::filesystem::exists(made); ++i) {
        std::filesystem::remove_all(made, ignored);
      }
    });
    return pattern;
  }();
  return dir;
}

void BM_StartupFillOfSeenSet(benchmark::State& state) {
  CollectionDatabase db(CollectionDatabase::PathIn(DatabaseDir()));
  for (auto _ : state) {
    SeenSet seen;
    db.FillSeenSet(seen);
    if (seen.Size() != kAuthors * kRecordsPerAuthor) state.SkipWithError("wrong fill");
    benchmark::DoNotOptimize(seen);
  }
  state.counters["file_MB"] =
      static_cast<double>(std::filesystem::file_size(LocalToUtf8(db.Path()))) / 1e6;
}
BENCHMARK(BM_StartupFillOfSeenSet)->Unit(benchmark::kMillisecond)->Repetitions(5);

// A new work of an author in the middle of the file: its record is appended at the end of
// that section, so the whole file is read, spliced and replaced.
void BM_OneWorkRecordWrite(benchmark::State& state) {
  CollectionDatabase db(CollectionDatabase::PathIn(DatabaseDir()));
  // Every repetition adds new works: a record is never written over.
  static long long n = kAuthors * kRecordsPerAuthor;
  static long long number = kRecordsPerAuthor;
  for (auto _ : state) {
    if (!db.AddWorkRecord(AuthorName(kAuthors / 2), ++number, WorkId(n), PlayUrl(n))) {
      state.SkipWithError("write failed");
    }
    ++n;
  }
}
BENCHMARK(BM_OneWorkRecordWrite)->Unit(benchmark::kMillisecond)->Repetitions(5);

// What a collection reads of its author's archive when it starts: the author's records in
// the whole file and the author's folder of videos, ten of them missing.
void BM_AuthorArchiveAtCollection(benchmark::State& state) {
  CollectionDatabase db(CollectionDatabase::PathIn(DatabaseDir()));
  const std::filesystem::path folder = std::filesystem::path(DatabaseDir()) / "videos" / "作者0";
  std::filesystem::create_directories(folder);
  for (int key = 11; key <= kRecordsPerAuthor; ++key) {
    const Text name = std::to_string(key) + Utf8ToLocal("、作品标题 #日常 ") + std::to_string(key) + ".mp4";
    if (!WriteWholeFile(Utf8ToLocal(folder.string()) + "/" + name, std::string_view("v"))) std::abort();
  }
  for (auto _ : state) {
    const AuthorArchive archive = ReadAuthorArchive(db, AuthorName(0), Utf8ToLocal(folder.string()));
    if (archive.owed.size() != 10 || archive.highestKey != kRecordsPerAuthor) {
      state.SkipWithError("wrong archive");
    }
    benchmark::DoNotOptimize(archive);
  }
}
BENCHMARK(BM_AuthorArchiveAtCollection)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

BENCHMARK_MAIN();
