// Message encoding: EncodeMail of a message with a 10 MB attachment (throughput and peak memory against the message
// size, measured only), and each content coder beside a peer of the same encoding in another library on the same
// input: base64 and quoted-printable in lines, and the three decoders, beside GMime's; base64 without line breaks
// beside OpenSSL's EVP_EncodeBlock. The pairs run in turns, in rounds (random interleaving), and the throughput is per
// CPU second, so a shared machine weighs on both sides alike. Each pair's outputs are checked first: a pair whose
// outputs do not agree gets no ratio. The medians' ratios are printed after the table (above 1 = faster than the
// peer); exit code 1 when one is below the limit, a pair's outputs disagree, a run fails (EncodeMail10MB's too), a
// pair has a side without figures (unless --benchmark_filter left it out) or no pair was judged at all. A build
// without the peers (Windows) measures ours alone and judges nothing but the runs' failures.
#include "bench/mime_bench_peers.h"
#include "bench/process_stats.h"
#include "platform/base64.h"
#include "platform/process.h"
#include "velnor/mime/mime_code_base64.h"
#include "velnor/mime/mime_code_qp.h"
#include "velnor/mime/mime_code_uuencode.h"
#include "velnor/velnor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Each of ours at least half its peer's throughput: a fault such as a copy per byte or a second pass shows far below
// that, while on a busy machine one run's ratio can swing by half of itself from the next's.
constexpr double kMinRatio = 0.5;
constexpr int kRounds = 3;
constexpr int64_t kSizes[] = {64 << 10, 8 << 20};

long PeakRssBytes() { return static_cast<long>(bench::PeakResidentBytes()); }

// Runs first, so the peak memory it reports is its own.
void EncodeMail10MB(benchmark::State& state) {
  std::error_code error;
  const std::filesystem::path dir = std::filesystem::temp_directory_path(error) /
                                    ("mimebench-" + std::to_string(platform::ProcessNumber()));
  if (error || !std::filesystem::create_directory(dir, error)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const size_t size = 10u << 20;
  {
    std::mt19937 random(3);
    std::ofstream file(dir / "attachment.zip", std::ios::binary);
    std::string chunk(1 << 16, '\0');
    for (size_t done = 0; done < size; done += chunk.size()) {
      for (auto& b : chunk) b = static_cast<char>(random());
      file.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    }
    file.close();
    if (!file) {
      state.SkipWithError("the attachment could not be written");
      std::filesystem::remove_all(dir, error);
      return;
    }
  }
  const std::string attachment = (dir / "attachment.zip").string(), output = (dir / "message.eml").string();
  static const long rss_before = PeakRssBytes();  // before the first run of all: the library runs this repeatedly
  for (auto _ : state) {
    const int h = CreateMail(0, 2);
    const bool made = h > 0 && SetMessageField(h, "Charset", "utf-8") == 1 &&
                      SetMessageField(h, "Subject", "Monthly report \xE2\x80\x93 attached") == 1 &&
                      SetMessageField(h, "From", "Sender <sender@example.com>") == 1 &&
                      SetMessageField(h, "To", "rcpt@example.com") == 1 &&
                      SetMessageField(h, "MailBodyText", "Please find the report attached.") == 1 &&
                      AttachFile(h, attachment.c_str()) == 1;
    const bool encoded = made && EncodeMail(h, output.c_str()) == 1;
    if (h > 0) ClearMail(h);
    if (!encoded) {
      state.SkipWithError(made ? "EncodeMail failed" : "the message could not be set up");
      break;
    }
  }
  // The attachment alone takes 4/3 of its size in base64: a smaller message left it out.
  const double message = static_cast<double>(std::filesystem::file_size(output, error));
  if (!state.error_occurred() && (error || message < size * 4.0 / 3)) {
    state.SkipWithError("the message does not hold the attachment");
  }
  std::filesystem::remove_all(dir, error);
  if (state.error_occurred()) return;
  state.SetBytesProcessed(static_cast<int64_t>(static_cast<double>(state.iterations()) * message));
  state.counters["message_MB"] = message / 1e6;
  state.counters["peak_rss_MB"] = static_cast<double>(PeakRssBytes()) / 1e6;
  // Memory the encoding took at its peak, as a multiple of the message it wrote.
  state.counters["peak_growth_per_message"] = static_cast<double>(PeakRssBytes() - rss_before) / message;
}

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

using bench::Coder;
// The peers of this build; set before the first use.
bench::MimePeers peers;

template <typename VelnorCoder>
size_t Ours(std::string_view in, char* out, bool encoding, VelnorCoder coder) {
  coder.SetInput(in, encoding);
  return coder.Code(out, in.size() * 3 + 1024);
}
size_t OurBase64(std::string_view in, char* out) { return Ours(in, out, true, velnor::CMimeCodeBase64(true)); }
size_t OurQuotedPrintable(std::string_view in, char* out) { return Ours(in, out, true, velnor::CMimeCodeQP()); }
size_t OurBase64Decode(std::string_view in, char* out) { return Ours(in, out, false, velnor::CMimeCodeBase64()); }
size_t OurQuotedPrintableDecode(std::string_view in, char* out) { return Ours(in, out, false, velnor::CMimeCodeQP()); }
size_t OurUudecode(std::string_view in, char* out) { return Ours(in, out, false, velnor::CMimeCodeUUEncode()); }
size_t OurPlainBase64(std::string_view in, char* out) {
  platform::Base64EncodeTo(reinterpret_cast<const unsigned char*>(in.data()), in.size(), out);
  return platform::Base64EncodedSize(in.size());
}

std::string Coded(Coder coder, std::string_view in) {
  std::string out(in.size() * 3 + 1024, '\0');
  out.resize(coder(in, out.data()));
  return out;
}
std::string WithoutCr(std::string text) {
  std::erase(text, '\r');
  return text;
}
// LF line ends as CR LF, the form MIME content travels in.
std::string CrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 32);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

// A pair: what the two sides take as input, and how their outputs are held to agree. An encoder's output goes back
// through our decoder of the same encoding (quoted-printable may break its lines elsewhere and still be right).
struct Pair {
  const char* name;
  Coder ours;
  const char* peer_name;
  Coder peer;  // none where the build has no peers: ours measured alone
  std::string (*input)(size_t);
  Coder check_decoder;  // for encoders; none for decoders, whose outputs must be the same bytes
};

std::string Base64Of(size_t n) { return Coded(OurBase64, Binary(n)); }
std::string QuotedPrintableOf(size_t n) { return Coded(OurQuotedPrintable, Text(n)); }
std::string UuencodedOf(size_t n) { return Coded(peers.uuencode, Binary(n)); }

std::vector<Pair> Pairs() {
  return {
      {"base64", OurBase64, peers.library, peers.base64, Binary, OurBase64Decode},
      {"base64 without line breaks", OurPlainBase64, peers.plain_library, peers.plain_base64, Binary, OurBase64Decode},
      {"quoted-printable", OurQuotedPrintable, peers.library, peers.quoted_printable, Text, OurQuotedPrintableDecode},
      {"base64 decoding", OurBase64Decode, peers.library, peers.base64_decode, Base64Of, nullptr},
      {"quoted-printable decoding", OurQuotedPrintableDecode, peers.library, peers.quoted_printable_decode,
       QuotedPrintableOf, nullptr},
      {"uudecoding", OurUudecode, peers.library, peers.uudecode, UuencodedOf, nullptr},
  };
}

// Empty when the pair's outputs agree on the input, else what differs.
std::string Disagreement(const Pair& pair, size_t size) {
  const std::string in = pair.input(size);
  const std::string ours = Coded(pair.ours, in);
  if (pair.check_decoder && Coded(pair.check_decoder, ours) != in) return "ours does not decode to the input";
  if (!pair.peer) return "";
  const std::string peer = Coded(pair.peer, in);
  if (!pair.check_decoder) return ours == peer ? "" : "the decoded bytes differ";
  // The peer writes LF line ends (its soft breaks too), and takes a CR LF in text as a line end.
  const std::string peer_decoded = Coded(pair.check_decoder, CrLf(peer));
  const bool same = pair.input == Text ? WithoutCr(peer_decoded) == WithoutCr(in) : peer_decoded == in;
  return same ? "" : "the peer's does not decode to the input";
}

void Coding(benchmark::State& state, Coder coder, std::string (*input)(size_t)) {
  const std::string in = input(static_cast<size_t>(state.range(0)));
  std::string out(in.size() * 3 + 1024, '\0');
  for (auto _ : state) {
    benchmark::DoNotOptimize(coder(in, out.data()));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(in.size()));
}

std::string BenchName(const char* pair, const char* side) { return std::string(pair) + " / " + side; }

// Keeps every round's bytes per (CPU) second for the medians.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) errors[run.run_name.str()] = run.error_message;
      auto it = run.counters.find("bytes_per_second");
      if (run.error_occurred || it == run.counters.end()) continue;
      // With --benchmark_display_aggregates_only the rounds come as their median alone.
      if (run.run_type == Run::RT_Iteration) rates[run.run_name.str()].push_back(it->second.value);
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        medians[run.run_name.str()] = it->second.value;
      }
    }
  }
  double Median(const std::string& name) {
    if (medians.count(name)) return medians[name];
    std::vector<double> values = rates[name];
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
  }
  std::map<std::string, std::vector<double>> rates;
  std::map<std::string, double> medians;
  std::map<std::string, std::string> errors;  // of the runs that failed, by name
};

}  // namespace

int main(int argc, char** argv) {
  peers = bench::LoadMimePeers();
  // Rounds in turns, their medians shown, unless asked otherwise.
  std::vector<char*> args(argv, argv + argc);
  std::string repetitions = "--benchmark_repetitions=" + std::to_string(kRounds);
  std::string interleaving = "--benchmark_enable_random_interleaving=true";
  std::string aggregates = "--benchmark_display_aggregates_only=true";
  bool asked = false, filtered = false;
  for (int i = 1; i < argc; ++i) {
    asked = asked || std::string_view(argv[i]).starts_with("--benchmark_repetitions");
    filtered = filtered || std::string_view(argv[i]).starts_with("--benchmark_filter");
  }
  if (!asked) {
    args.push_back(repetitions.data());
    args.push_back(interleaving.data());
    args.push_back(aggregates.data());
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());

  benchmark::RegisterBenchmark("EncodeMail10MB", EncodeMail10MB)->Unit(benchmark::kMillisecond);
  std::map<std::string, std::string> disagreements;
  const std::vector<Pair> pairs = Pairs();
  for (const Pair& pair : pairs) {
    for (int64_t n : kSizes) {
      const std::string wrong = Disagreement(pair, static_cast<size_t>(n));
      if (!wrong.empty()) disagreements[pair.name] = wrong;
    }
    for (auto [side, coder] : {std::pair{"ours", pair.ours}, std::pair{pair.peer_name, pair.peer}}) {
      if (!coder) continue;
      auto* b = benchmark::RegisterBenchmark(BenchName(pair.name, side).c_str(), Coding, coder, pair.input);
      for (int64_t n : kSizes) b->Arg(n);
    }
  }

  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // A run that failed has no figures: it fails the benchmark, measured or judged.
  for (const auto& [name, error] : reporter.errors) std::printf("%s: %s -- FAILED\n", name.c_str(), error.c_str());
  if (!peers.library) {
    // Nothing to judge against; outputs that do not decode back are still a failed run.
    for (const auto& [name, wrong] : disagreements) std::printf("  %-26s %s -- WRONG OUTPUT\n", name.c_str(), wrong.c_str());
    std::printf("\nNo peer coders in this build: ours measured alone.\n");
    benchmark::Shutdown();
    return disagreements.empty() && reporter.errors.empty() ? 0 : 1;
  }
  std::printf("\nOurs beside a peer of the same encoding, medians of the rounds per CPU second (limit %.2f):\n",
              kMinRatio);
  bool within = reporter.errors.empty();
  int judged = 0;
  for (const Pair& pair : pairs) {
    const auto wrong = disagreements.find(pair.name);
    if (wrong != disagreements.end()) {
      std::printf("  %-26s no ratio: %s -- OUTPUTS DISAGREE\n", pair.name, wrong->second.c_str());
      within = false;
      continue;
    }
    for (int64_t n : kSizes) {
      const std::string size = "/" + std::to_string(n);
      const double ours = reporter.Median(BenchName(pair.name, "ours") + size);
      const double peer = reporter.Median(BenchName(pair.name, pair.peer_name) + size);
      if (ours <= 0 || peer <= 0) {
        // Only a filter asked for may leave a side out; else a side without figures is a pair not judged.
        std::printf("  %-26s %8lld bytes: no ratio, %s measured -- %s\n", pair.name, static_cast<long long>(n),
                    ours > 0 ? "only ours" : peer > 0 ? "only the peer" : "neither side",
                    filtered ? "left out by the filter" : "NOT MEASURED");
        within = within && filtered;
        continue;
      }
      const double ratio = ours / peer;
      const bool ok = ratio >= kMinRatio;
      within = within && ok;
      ++judged;
      std::printf("  %-26s %8lld bytes: %6.2f GB/s, %-7s %6.2f GB/s, ratio %.2f: %s\n", pair.name,
                  static_cast<long long>(n), ours / 1e9, pair.peer_name, peer / 1e9, ratio,
                  ok ? "within" : "BELOW THE LIMIT");
    }
  }
  if (judged == 0) {
    std::printf("no pair measured on both sides: NOTHING JUDGED\n");
    within = false;
  }
  std::printf("%s\n", within ? "every ratio within the limit" : "SOME RATIOS MISSED OR NOT MEASURED");
  benchmark::Shutdown();
  return within ? 0 : 1;
}
