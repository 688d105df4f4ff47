/*
 * Builds the product's name, version, first-run presets, placeholder texts and page addresses from
 * the two files beside the program, with a built-in default for each string key. Callers go
 * through the ini functions on each call; the placeholder list alone is kept here. That list is
 * shared by all threads, filled under its lock by the first expansion that needs it and emptied by
 * ForgetProductPlaceholders. The log-in entry does not touch these files: it goes to the platform
 * layer under one fixed name.
 */
#include "torvane/core/program/product.h"

#include "torvane/core/text/text_format.h"

#include "platform/autostart.h"
#include "platform/clock.h"
#include "platform/web_address.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/store/ini_access.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace torvane {
namespace {

constexpr std::string_view kDefaultProductName = "Torvane";
constexpr std::string_view kDefaultDataFolder = "Drennickcom/Torvane";
constexpr std::string_view kDefaultVersion = "1.1";
constexpr std::string_view kDefaultRelease = "2009/03/01";
constexpr std::string_view kDefaultPage = "index.htm";
// The name the log-in entry is kept under.
constexpr std::string_view kAutoRunName = "Velnor";

struct Placeholder {
  std::string name;  // "(%key%)"
  std::string value;
};

// The [Software] keys as placeholders, read on the first expansion.
struct PlaceholderCache {
  std::mutex lock;
  bool loaded = false;
  std::vector<Placeholder> entries;
};

PlaceholderCache& Placeholders() {
  // Never destroyed: detached worker threads may still use it while the program ends.
  static PlaceholderCache& cache = *new PlaceholderCache;
  return cache;
}

// Returns a copy, so the caller can work through the list without holding the lock. A key
// "Website" is stored as "(%Website%)".
std::vector<Placeholder> ProductPlaceholders() {
  PlaceholderCache& cache = Placeholders();
  std::lock_guard guard(cache.lock);
  // The flag, not an empty list, tells that the file was read; otherwise a file without keys would
  // be read again at each expansion.
  if (!cache.loaded) {
    std::vector<std::string> keys, values;
    ReadIniSection(&keys, ProductFilePath(), kProductSection, &values);
    cache.entries.clear();
    for (size_t i = 0; i < keys.size(); ++i) cache.entries.push_back({"(%" + keys[i] + "%)", values[i]});
    cache.loaded = true;
  }
  return cache.entries;
}

std::string CurrentYear() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  platform::LocalTime(now, &local);
  // tm_year counts from 1900, so 109 gives "2009".
  return std::to_string(local.tm_year + 1900);
}

std::string ProductValue(std::string_view section, std::string_view key, std::string_view default_value) {
  return ReadIniString(default_value, section, key, ProductFilePath());
}

// The format must take exactly one int: "RcptName%.3d" with 7 gives "RcptName007". Text beyond 31
// characters would be cut off.
std::string Numbered(const char* format, int n) {
  char key[32];
  std::snprintf(key, sizeof key, format, n);
  return key;
}

}  // namespace

std::string ProductFilePath() { return ProgramPath(".ver"); }

std::string ProgramIndexFilePath() { return ProgramPath(".dbi"); }

std::string GetProductString(int mode) {
  std::string name = ProductValue(kProductSection, "Software", kDefaultProductName);
  // The name comes from the product file but the version from the index file, so either can fall
  // back to its default alone.
  std::string version = ReadIniString(kDefaultVersion, kIndexSystemSection, "Version", ProgramIndexFilePath());
  switch (mode) {
    case kProductName:
      return name;
    case kProductVersion:
      return version;
    case kProductRelease:
      return ReadIniString(kDefaultRelease, kIndexSystemSection, "Release", ProgramIndexFilePath());
    default:
      return name + " " + version;
  }
}

std::string ProductDataFolder() { return ProductValue(kProductSection, "DataFolder", kDefaultDataFolder); }

FirstRunPresets ReadFirstRunPresets() {
  FirstRunPresets presets;
  presets.account_name = ProductValue(kFirstRunSection, "AccountName", "Preset-Test");
  presets.sender_name = ProductValue(kFirstRunSection, "SenderName", "Hello");
  presets.sender_address = ProductValue(kFirstRunSection, "SenderAddr", "");
  // The keys are numbered in three digits; a larger count is a damaged file, not a longer list.
  const int count = std::min(ReadIniInt(kFirstRunSection, "RcptlistCnt", 0, ProductFilePath()), 999);
  // Numbering starts at 1. A count of zero or less leaves the list empty, and a number whose keys
  // are missing still adds a recipient, with empty name and address.
  for (int n = 1; n <= count; ++n) {
    presets.recipients.push_back({ProductValue(kFirstRunSection, Numbered("RcptName%.3d", n), ""),
                                  ProductValue(kFirstRunSection, Numbered("RcptAddr%.3d", n), "")});
  }
  presets.list_name = ProductValue(kFirstRunSection, "RcptlistName", "Preset-Test");
  return presets;
}

// Each step searches the result of the steps before it. A value that itself contains a placeholder
// is therefore expanded only when that placeholder's turn is still to come in the section's order.
std::string ExpandPlaceholders(std::string_view text) {
  std::string out(text);
  // Text without "(%" returns before any file is read or the lock is taken.
  if (out.find("(%") == std::string::npos) return out;
  out = ReplaceAll(out, "(%Path%)", ProgramPath(""));
  out = ReplaceAll(out, "(%Year%)", CurrentYear());
  // The version is looked up only when the text asks for it, because that means reading from the
  // ini files.
  if (out.find("(%Version%)") != std::string::npos)
    out = ReplaceAll(out, "(%Version%)", GetProductString(kProductVersion));
  const std::vector<Placeholder> keys = ProductPlaceholders();
  // A product file without the name still names the product, as the title does.
  constexpr std::string_view kName = "(%Software%)";
  if (std::none_of(keys.begin(), keys.end(), [&](const Placeholder& key) { return key.name == kName; })) {
    out = ReplaceAll(out, kName, std::string(kDefaultProductName));
  }
  for (const Placeholder& entry : keys) out = ReplaceAll(out, entry.name, entry.value);
  return out;
}

// Takes the same lock as the filling; a copy already handed to a running expansion stays valid.
void ForgetProductPlaceholders() {
  PlaceholderCache& cache = Placeholders();
  std::lock_guard guard(cache.lock);
  cache.loaded = false;
  cache.entries.clear();
}

// The Website key holds only the host, since the scheme and the slash are added here.
std::string ProductPageAddress(std::string_view page_key) {
  std::string host = ProductValue(kProductSection, "Website", "");
  if (host.empty()) return {};
  std::string page = ProductValue(kProductSection, page_key, kDefaultPage);
  return "http://" + host + "/" + page;
}

void OpenProductPage(std::string_view page_key) {
  std::string address = ProductPageAddress(page_key);
  // The product file is text anyone can edit: its address is opened only as a web address.
  if (!address.empty()) platform::OpenWebAddress(address, 0);
}

// Only nullopt removes the entry; a command line that is present but empty still goes to the
// write.
int SetAutoRun(std::optional<std::string_view> command_line) {
  bool done = command_line ? platform::WriteAutostartEntry(kAutoRunName, *command_line)
                           : platform::RemoveAutostartEntry(kAutoRunName);
  return done ? 1 : 0;
}

std::optional<std::string> AutoRunCommand() { return platform::ReadAutostartEntry(kAutoRunName); }

}  // namespace torvane
