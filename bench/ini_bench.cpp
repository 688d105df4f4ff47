// Ini access: a settings read in a loop; saving and loading 10,000 small records (one file each, as the data store
// keeps them), key by key and through IniWriter / IniReader. The us_per_record counter is the figure to watch; a save
// is bound by the file system's replace-by-rename (ext4 writes the new file's data out at once).
// Job reports are not measured here: they have a model of their own (report_bench measures it).
#include "platform/process.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/store/ini_access.h"

#include <benchmark/benchmark.h>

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
  Folder()
      : path_((std::filesystem::temp_directory_path() / ("ini_bench." + std::to_string(platform::ProcessNumber())))
                  .string()) {
    std::filesystem::create_directories(path_);
  }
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

}  // namespace

BENCHMARK_MAIN();
