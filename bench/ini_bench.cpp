// Ini access: a settings read in a loop; saving and loading 10,000 small records (one file each, as the data store
// keeps them), key by key and through IniWriter / IniReader. The us_per_record counter is the figure to watch; a save
// is bound by the file system's replace-by-rename (ext4 writes the new file's data out at once).
// Then a job's report held in memory (no files): reading it, storing each recipient's result, adding to its long list
// and putting its bytes together again.
#include "platform/ini.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/store/ini_access.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

constexpr int kRecords = 10000;

// A record of a dozen keys, about the size of an account or a report file.
struct Key {
  const char* name;
  const char* value;
};
constexpr Key kKeys[] = {
    {"AccountNo", "17"},         {"AccountName", "Newsletter"}, {"Method", "1"},
    {"SmtpServer", "mail.example.org"}, {"SmtpPort", "465"}, {"SmtpSsl", "1"},
    {"SmtpAuth", "1"},           {"LoginName", "news@example.org"}, {"LoginPwd", "c2VjcmV0"},
    {"SmtpMailbox", "news@example.org"}, {"Timeout", "60"}, {"Created", "2024-05-01 10:00:00"},
};

class Folder {
 public:
  Folder() : path_("/tmp/ini_bench." + std::to_string(getpid())) { std::filesystem::create_directories(path_); }
  ~Folder() { std::filesystem::remove_all(path_); }
  std::string File(int i) const { return path_ + "/" + std::to_string(1000000000 + i) + ".acc"; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

void SaveKeyByKey(const Folder& folder) {
  for (int i = 0; i < kRecords; ++i) {
    for (const Key& key : kKeys) torvane::WriteIniString("Account", key.name, key.value, folder.File(i));
  }
}

void PerRecord(benchmark::State& state) {
  state.counters["us_per_record"] =
      benchmark::Counter(kRecords * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void SettingsReadInt(benchmark::State& state) {
  Folder folder;
  torvane::SetDataFolder(folder.path());
  torvane::WriteIniInt("SYSTEM", "POP3Interval", 7);
  torvane::WriteIniString("SYSTEM", "Language", "English");
  for (auto _ : state) benchmark::DoNotOptimize(torvane::ReadIniInt("System", "POP3Interval", 5));
  torvane::SetDataFolder("");
}
BENCHMARK(SettingsReadInt);

void SaveRecordsKeyByKey(benchmark::State& state) {
  for (auto _ : state) {
    Folder folder;
    SaveKeyByKey(folder);
  }
  PerRecord(state);
}
BENCHMARK(SaveRecordsKeyByKey)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void SaveRecordsOneUpdate(benchmark::State& state) {
  for (auto _ : state) {
    Folder folder;
    for (int i = 0; i < kRecords; ++i) {
      torvane::IniWriter writer(folder.File(i));
      for (const Key& key : kKeys) writer.String("Account", key.name, key.value);
      writer.Commit();
    }
  }
  PerRecord(state);
}
BENCHMARK(SaveRecordsOneUpdate)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// Saving records whose files exist: each save replaces a file.
void ResaveRecordsOneUpdate(benchmark::State& state) {
  Folder folder;
  SaveKeyByKey(folder);
  for (auto _ : state) {
    for (int i = 0; i < kRecords; ++i) {
      torvane::IniWriter writer(folder.File(i));
      for (const Key& key : kKeys) writer.String("Account", key.name, "changed");
      writer.Commit();
    }
  }
  PerRecord(state);
}
BENCHMARK(ResaveRecordsOneUpdate)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void LoadRecordsKeyByKey(benchmark::State& state) {
  Folder folder;
  SaveKeyByKey(folder);
  for (auto _ : state) {
    for (int i = 0; i < kRecords; ++i) {
      std::string file = folder.File(i);
      for (const Key& key : kKeys) benchmark::DoNotOptimize(torvane::ReadIniString("", "account", key.name, file));
    }
  }
  PerRecord(state);
}
BENCHMARK(LoadRecordsKeyByKey)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

void LoadRecordsOneParse(benchmark::State& state) {
  Folder folder;
  SaveKeyByKey(folder);
  for (auto _ : state) {
    for (int i = 0; i < kRecords; ++i) {
      torvane::IniReader reader(folder.File(i));
      for (const Key& key : kKeys) benchmark::DoNotOptimize(reader.String("account", key.name, ""));
    }
  }
  PerRecord(state);
}
BENCHMARK(LoadRecordsOneParse)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

std::string Address(int i) { return "recipient" + std::to_string(i) + "@example.org"; }

// A report of the given number of recipients as a job's build leaves it.
std::string ReportText(int recipients) {
  std::string text = "[ResultSummary]\r\nJobNo=1\r\nTotalAll=0\r\nSucceeded=0\r\n[ResultList]\r\n";
  for (int i = 0; i < recipients; ++i) text += Address(i) + "=1\r\n";
  text += "[ResultSkipped]\r\nskipped@example.org=excluded\r\n";
  for (int i = 0; i < recipients; ++i) {
    const std::string address = Address(i);
    text += "[" + address + "]\r\nRcptTo=" + address + "\r\nSentResult=0\r\nRetryLeft=2\r\nSentTime=\r\nSentError=\r\n";
    text += "[" + address + "*Fields]\r\nEmail=" + address + "\r\nName=Name " + std::to_string(i) + "\r\nCity=City " +
            std::to_string(i % 100) + "\r\n";
  }
  return text;
}

void PerRecipient(benchmark::State& state) {
  state.counters["us_per_recipient"] = benchmark::Counter(static_cast<double>(state.range(0)) * 1e-6,
                                                          benchmark::Counter::kIsIterationInvariantRate |
                                                              benchmark::Counter::kInvert);
}

void ReportRead(benchmark::State& state) {
  const std::string text = ReportText(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(platform::IniFile::FromBytes(text));
  PerRecipient(state);
}
BENCHMARK(ReportRead)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Each recipient's result as a send worker stores it: its list entry read, five values set (most change length).
void ReportStoreResults(benchmark::State& state) {
  const int recipients = static_cast<int>(state.range(0));
  platform::IniFile ini = platform::IniFile::FromBytes(ReportText(recipients));
  std::vector<std::string> addresses;
  for (int i = 0; i < recipients; ++i) addresses.push_back(Address(i));
  int pass = 0;
  for (auto _ : state) {
    const std::string time = pass % 2 ? "2026-01-01 00:00:00" : "", error = pass % 2 ? "250 2.0.0 Ok: queued" : "";
    for (const std::string& address : addresses) {
      benchmark::DoNotOptimize(ini.Get("ResultList", address));
      ini.Set(address, "RcptTo", address);
      ini.Set(address, "SentResult", pass % 2 ? "1" : "0");
      ini.Set(address, "RetryLeft", std::to_string(pass % 3));
      ini.Set(address, "SentTime", time);
      ini.Set(address, "SentError", error);
    }
    ++pass;
  }
  PerRecipient(state);
}
BENCHMARK(ReportStoreResults)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A build: each address counted in the long list (a new key, or "1" -> "2" for a duplicate) and its section added.
void ReportBuild(benchmark::State& state) {
  const int recipients = static_cast<int>(state.range(0));
  for (auto _ : state) {
    platform::IniFile ini = platform::IniFile::FromBytes("[ResultSummary]\r\nJobNo=1\r\n[ResultList]\r\n");
    for (int i = 0; i < recipients; ++i) {
      const std::string address = Address(i % (recipients - recipients / 10));  // a tenth are duplicates
      const bool duplicate = ini.Get("ResultList", address).has_value();
      ini.Set("ResultList", address, duplicate ? "2" : "1");
      if (duplicate) continue;
      ini.Set(address, "RcptTo", address);
      ini.Set(address, "RetryLeft", "2");
    }
    benchmark::DoNotOptimize(ini);
  }
  PerRecipient(state);
}
BENCHMARK(ReportBuild)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Storing the report again after a few results changed, as the report store does every 200 ms.
void ReportToBytes(benchmark::State& state) {
  const int recipients = static_cast<int>(state.range(0));
  platform::IniFile ini = platform::IniFile::FromBytes(ReportText(recipients));
  std::string bytes;
  int next = 0;
  for (auto _ : state) {
    for (int i = 0; i < 20; ++i, next = (next + 7919) % recipients) ini.Set(Address(next), "SentResult", "1");
    bytes = ini.ToBytes();
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(ReportToBytes)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
