#include "torvane/core/report/report_journal.h"

#include <cerrno>
#include <algorithm>
#include <cstdint>
#include <vector>

namespace torvane::detail {
namespace {

constexpr size_t kCheckDigits = 8;

// FNV-1a: enough to tell a line from a cut or garbled one.
std::uint32_t LineHash(std::string_view text) {
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
  return hash;
}

void AppendCheck(std::string& line, std::uint32_t hash) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  for (int shift = 28; shift >= 0; shift -= 4) line += kDigits[(hash >> shift) & 0xF];
}

bool NeedsEscape(char c) { return c == '\\' || c == '\t' || c == '\n' || c == '\r'; }

void AppendEscaped(std::string& line, std::string_view text) {
  // Runs of plain bytes go in whole (found by a plain test: find_first_of calls memchr on its set for each byte).
  for (auto start = text.begin(); start != text.end();) {
    const auto special = std::find_if(start, text.end(), NeedsEscape);
    line.append(start, special);
    if (special == text.end()) return;
    switch (*special) {
      case '\\': line += "\\\\"; break;
      case '\t': line += "\\t"; break;
      case '\n': line += "\\n"; break;
      default: line += "\\r"; break;
    }
    start = special + 1;
  }
}

std::string Unescaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
  }
  return out;
}

// The fields of an intact line (without its line end), three per value; false for a damaged one.
bool SplitLine(std::string_view line, std::vector<std::string_view>& fields) {
  fields.clear();
  const size_t check_at = line.rfind('\t');
  if (check_at == std::string_view::npos || line.size() - check_at - 1 != kCheckDigits) return false;
  std::string expected;
  AppendCheck(expected, LineHash(line.substr(0, check_at)));
  if (line.substr(check_at + 1) != expected) return false;
  std::string_view rest = line.substr(0, check_at);
  for (size_t tab; (tab = rest.find('\t')) != std::string_view::npos; rest.remove_prefix(tab + 1)) {
    fields.push_back(rest.substr(0, tab));
  }
  fields.push_back(rest);
  return fields.size() % 3 == 0;
}

// The length of the file up to the end of its last whole line.
std::int64_t WholeLinesLength(platform::File& file, std::int64_t size) {
  char buffer[4096];
  for (std::int64_t end = size; end > 0;) {
    const std::int64_t start = end > std::int64_t{sizeof buffer} ? end - std::int64_t{sizeof buffer} : 0;
    const std::int64_t n = file.ReadAt(buffer, static_cast<size_t>(end - start), static_cast<std::uint64_t>(start));
    if (n != end - start) return -1;
    for (std::int64_t i = n; i > 0; --i) {
      if (buffer[i - 1] == '\n') return start + i;
    }
    end = start;
  }
  return 0;
}

}  // namespace

void AddJournalValue(std::string& record, std::string_view section, std::string_view key, std::string_view value) {
  record.reserve(record.size() + section.size() + key.size() + value.size() + 3);
  if (!record.empty()) record += '\t';
  AppendEscaped(record, section);
  record += '\t';
  AppendEscaped(record, key);
  record += '\t';
  AppendEscaped(record, value);
}

void EndJournalRecord(std::string& record) {
  const std::uint32_t hash = LineHash(record);
  record += '\t';
  AppendCheck(record, hash);
  record += '\n';
}

namespace {

template <class Report>
int Replay(const std::string& path, Report& ini) {
  std::string bytes;
  if (platform::ReadFileBytes(path, &bytes) != 0) return 0;
  int replayed = 0;
  std::string_view rest = bytes;
  std::vector<std::string_view> fields;
  for (size_t end; (end = rest.find('\n')) != std::string_view::npos; rest.remove_prefix(end + 1)) {
    if (!SplitLine(rest.substr(0, end), fields)) continue;
    for (size_t i = 0; i < fields.size(); i += 3) {
      replayed += ini.Set(Unescaped(fields[i]), Unescaped(fields[i + 1]), Unescaped(fields[i + 2]));
    }
  }
  return replayed;
}

}  // namespace

int ReplayJournal(const std::string& path, platform::IniFile& ini) { return Replay(path, ini); }

int ReplayJournal(const std::string& path, ReportModel& report) { return Replay(path, report); }

bool JournalFile::Open() {
  if (file_.Open(path_, platform::kOpenRead | platform::kOpenAppend | platform::kOpenCreate) != 0) return false;
  platform::FileInfo info;
  if (file_.BasicInfo(&info) != 0) {
    Close();
    return false;
  }
  const auto length = static_cast<std::int64_t>(info.size);
  size_ = length;
  opened_ = true;
  char last = '\n';
  if (length > 0 && file_.ReadAt(&last, 1, info.size - 1) != 1) last = 0;
  if (last == '\n') return true;
  const std::int64_t whole = WholeLinesLength(file_, length);
  if (whole >= 0 && file_.Truncate(static_cast<std::uint64_t>(whole)) == 0) {
    size_ = whole;
    return true;
  }
  // When the cut fails, a line end of its own makes the remains a (damaged) line apart from the next.
  if (file_.WriteAll("\n") != 0) {
    Close();
    return false;
  }
  ++size_;
  return true;
}

bool JournalFile::Append(std::string_view lines) {
  if (!file_.valid() && !Open()) return false;
  const int error = file_.WriteAll(lines);
  if (error == 0) {
    size_ += static_cast<std::int64_t>(lines.size());
    return true;
  }
  // A part of the lines may be in the file: take it out again, or leave the repair to the next open.
  if (file_.Truncate(static_cast<std::uint64_t>(size_)) != 0) Close();
  errno = error;  // why the lines were not written, not why the cut failed
  return false;
}

platform::File JournalFile::SyncHandle(bool* opened) {
  *opened = opened_;
  opened_ = false;
  return file_.Duplicate();
}

}  // namespace torvane::detail
