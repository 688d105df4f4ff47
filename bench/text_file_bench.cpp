// Reading large text files and recipient lists.
#include "torvane/core/recipients/delimited_reader.h"
#include "platform/text_file.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// The caller must remove the returned file. Each row has a comma and a two-byte UTF-8 letter
// inside quotes, so readers meet both quoting and character conversion.
std::string BenchFile(int encoding, int rows) {
  // Process id and encoding keep parallel runs and different encodings from overwriting each
  // other's file.
  std::string path = "/tmp/text_file_bench." + std::to_string(getpid()) + "." + std::to_string(encoding);
  platform::CTextFileWrite out;
  out.Open(path, false, encoding);
  for (int i = 0; i < rows; ++i)
    out.Write("\"person" + std::to_string(i) + "@example.org\",\"Zo\xC3\xAB, Person " + std::to_string(i) + "\",x\r\n");
  out.Close();
  return path;
}

void ReadWholeFile(benchmark::State& state) {
  const std::string path = BenchFile(static_cast<int>(state.range(0)), 50000);
  size_t bytes = 0;
  for (auto _ : state) {
    std::string text = platform::ReadTextFile(path);
    // Counts the text returned, not the file's size on disk, so the reported rate is in bytes of
    // result.
    bytes += text.size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  std::remove(path.c_str());
}
BENCHMARK(ReadWholeFile)->Arg(0)->Arg(1)->Arg(2)->Arg(3);

void ReadRecipientRecords(benchmark::State& state) {
  const std::string path = BenchFile(static_cast<int>(state.range(0)), 50000);
  for (auto _ : state) {
    // A fresh source each pass starts again at the first record; opening it is therefore part of
    // the measured time.
    torvane::TextSourceRecord source;
    torvane::OpenDelimitedFile(source, path, 0);
    std::vector<std::string> fields;
    int rows = 0;
    while (torvane::ReadRecord(source, &fields) >= 0) ++rows;
    benchmark::DoNotOptimize(rows);
  }
  // Must match the row count given to BenchFile: 10 iterations report 500000 records.
  state.SetItemsProcessed(state.iterations() * 50000);
  std::remove(path.c_str());
}
BENCHMARK(ReadRecipientRecords)->Arg(0)->Arg(2);

}  // namespace

BENCHMARK_MAIN();
