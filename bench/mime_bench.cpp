// Message encoding: EncodeMail of a message with a 10 MB attachment (throughput and peak memory against the message
// size), and content encoding throughput: our base64 and quoted-printable coders against OpenSSL's EVP_EncodeBlock
// on the same data in the same run; the ratios are printed after the table (above 1 = faster than OpenSSL).
#include "velnor/base64.h"
#include "velnor/mime/mime_code_base64.h"
#include "velnor/mime/mime_code_qp.h"
#include "velnor/velnor.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

long PeakRssBytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss * 1024L;
}

// Runs first, so the peak memory it reports is its own.
void EncodeMail10MB(benchmark::State& state) {
  char pattern[] = "/tmp/mimebench-XXXXXX";
  if (!mkdtemp(pattern)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::filesystem::path dir = pattern;
  const size_t size = 10u << 20;
  {
    std::mt19937 random(3);
    std::ofstream file(dir / "attachment.zip", std::ios::binary);
    std::string chunk(1 << 16, '\0');
    for (size_t done = 0; done < size; done += chunk.size()) {
      for (auto& b : chunk) b = static_cast<char>(random());
      file.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    }
  }
  const std::string attachment = (dir / "attachment.zip").string(), output = (dir / "message.eml").string();
  static const long rss_before = PeakRssBytes();  // before the first run of all: the library runs this repeatedly
  for (auto _ : state) {
    int h = CreateMail(0, 2);
    SetMessageField(h, "Charset", "utf-8");
    SetMessageField(h, "Subject", "Monthly report \xE2\x80\x93 attached");
    SetMessageField(h, "From", "Sender <sender@example.com>");
    SetMessageField(h, "To", "rcpt@example.com");
    SetMessageField(h, "MailBodyText", "Please find the report attached.");
    AttachFile(h, attachment.c_str());
    if (EncodeMail(h, output.c_str()) != 1) state.SkipWithError("EncodeMail failed");
    ClearMail(h);
  }
  double message = static_cast<double>(std::filesystem::file_size(output));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * message));
  state.counters["message_MB"] = message / 1e6;
  state.counters["peak_rss_MB"] = static_cast<double>(PeakRssBytes()) / 1e6;
  // Memory the encoding took at its peak, as a multiple of the message it wrote.
  state.counters["peak_growth_per_message"] = static_cast<double>(PeakRssBytes() - rss_before) / message;
  std::filesystem::remove_all(dir);
}
BENCHMARK(EncodeMail10MB)->Unit(benchmark::kMillisecond);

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
