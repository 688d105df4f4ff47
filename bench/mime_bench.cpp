// Content encoding throughput: our base64 and quoted-printable coders against OpenSSL's EVP_EncodeBlock on the same
// data in the same run; the ratios are printed after the table (above 1 = faster than OpenSSL).
#include "velnor/base64.h"
#include "velnor/mime/mime_code_base64.h"
#include "velnor/mime/mime_code_qp.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

std::string Binary(size_t n) {
  std::mt19937 random(1);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(random());
  return s;
}

// Mostly ASCII text with line breaks and some accented letters, as message bodies are.
std::string Text(size_t n) {
  std::mt19937 random(2);
  std::string s;
  s.reserve(n);
  while (s.size() < n) {
    unsigned r = random() % 100;
    if (r < 15) s += ' ';
    else if (r < 17) s += "\r\n";
    else if (r < 19) s += "\xC3\xA9";
    else if (r < 20) s += '=';
    else s += static_cast<char>('a' + random() % 26);
  }
  s.resize(n);
  return s;
}

void Base64Coder(benchmark::State& state) {
  std::string in = Binary(state.range(0));
  velnor::CMimeCodeBase64 coder(true);
  coder.SetInput(in, true);
  std::vector<char> out(coder.GetEncodeLength());
  for (auto _ : state) benchmark::DoNotOptimize(coder.Encode(out.data(), out.size()));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void Base64Plain(benchmark::State& state) {
  std::string in = Binary(state.range(0));
  std::vector<char> out(velnor::Base64EncodedSize(in.size()));
  for (auto _ : state) {
    velnor::Base64EncodeTo(reinterpret_cast<const unsigned char*>(in.data()), in.size(), out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void OpenSslEncodeBlock(benchmark::State& state) {
  std::string in = Binary(state.range(0));
  std::vector<unsigned char> out(velnor::Base64EncodedSize(in.size()) + 1);
  for (auto _ : state)
    benchmark::DoNotOptimize(EVP_EncodeBlock(out.data(), reinterpret_cast<const unsigned char*>(in.data()),
                                             static_cast<int>(in.size())));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void QuotedPrintableCoder(benchmark::State& state) {
  std::string in = Text(state.range(0));
  velnor::CMimeCodeQP coder;
  coder.SetInput(in, true);
  std::vector<char> out(coder.GetEncodeLength());
  for (auto _ : state) benchmark::DoNotOptimize(coder.Encode(out.data(), out.size()));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

constexpr int64_t kSizes[] = {64 << 10, 8 << 20};

void Sizes(benchmark::internal::Benchmark* b) {
  for (int64_t n : kSizes) b->Arg(n);
}

BENCHMARK(Base64Coder)->Apply(Sizes);
BENCHMARK(Base64Plain)->Apply(Sizes);
BENCHMARK(OpenSslEncodeBlock)->Apply(Sizes);
BENCHMARK(QuotedPrintableCoder)->Apply(Sizes);

// Keeps each run's bytes per second for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      auto it = run.counters.find("bytes_per_second");
      if (it != run.counters.end()) rates[run.benchmark_name()] = it->second.value;
    }
  }
  std::map<std::string, double> rates;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nThroughput against OpenSSL EVP_EncodeBlock (same input size):\n");
  for (int64_t n : kSizes) {
    std::string size = std::to_string(n);
    double openssl = reporter.rates["OpenSslEncodeBlock/" + size];
    if (openssl <= 0) continue;
    for (const char* name : {"Base64Coder", "Base64Plain", "QuotedPrintableCoder"}) {
      double ours = reporter.rates[std::string(name) + "/" + size];
      if (ours > 0)
        std::printf("  %-22s %9s bytes: %6.2f GB/s, ratio %.2f\n", name, size.c_str(), ours / 1e9, ours / openssl);
    }
  }
  benchmark::Shutdown();
  return 0;
}
