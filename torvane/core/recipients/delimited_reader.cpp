#include "torvane/core/recipients/delimited_reader.h"

#include "platform/file_io.h"
#include "platform/text.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace torvane {

namespace {

// Trims white space at both ends but keeps separator characters, so that a TAB-separated line that starts with
// an empty field keeps it.
std::string_view TrimKeepingSeparator(std::string_view text, std::string_view separator) {
  return platform::TrimIf(
      text, [separator](char c) { return platform::IsSpace(c) && separator.find(c) == std::string_view::npos; });
}

// The field's text into out: trimmed, outer quotes removed, doubled quotes made single.
void FieldText(std::string_view raw, std::string& out) {
  std::string_view field = platform::Trim(raw);
  if (field.size() >= 2 && field.front() == '"' && field.back() == '"') field = field.substr(1, field.size() - 2);
  size_t quote = field.find('"');
  out.assign(field.substr(0, quote));
  while (quote < field.size()) {
    out.push_back('"');
    quote += quote + 1 < field.size() && field[quote + 1] == '"' ? 2 : 1;
    const size_t next = std::min(field.find('"', quote), field.size());
    out.append(field.substr(quote, next - quote));
    quote = next;
  }
}

// Index of the quote that closes the one at open, stepping over doubled quotes; npos when there is none.
size_t ClosingQuote(std::string_view line, size_t open) {
  for (size_t i = open + 1; i < line.size(); ++i) {
    if (line[i] != '"') continue;
    if (i + 1 < line.size() && line[i + 1] == '"') {
      ++i;
      continue;
    }
    return i;
  }
  return std::string_view::npos;
}

}  // namespace

int IsTextFile(const std::string& path, std::uintmax_t limit) {
  platform::File in;
  platform::FileInfo info;
  if (in.Open(path, platform::kOpenRead) != 0 || in.Info(&info) != 0 || info.is_folder) return 0;
  // Even-sized blocks keep UTF-16 units whole.
  std::vector<char> block(16384);
  bool first = true, utf16 = false;
  std::uintmax_t checked = 0;
  for (;;) {
    if (checked >= limit) return 1;
    const std::int64_t got = in.Read(block.data(), block.size());
    if (got < 0) return 0;
    if (got == 0) return 1;
    checked += static_cast<std::uintmax_t>(got);
    const auto n = static_cast<size_t>(got);
    if (first && n >= 2) {
      const auto b0 = static_cast<unsigned char>(block[0]), b1 = static_cast<unsigned char>(block[1]);
      utf16 = (b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF);
    }
    first = false;
    if (utf16) {
      for (size_t i = 0; i + 1 < n; i += 2)
        if (block[i] == 0 && block[i + 1] == 0) return 0;
    } else if (std::find(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(n), '\0') !=
               block.begin() + static_cast<std::ptrdiff_t>(n)) {
      return 0;
    }
  }
}

int CountTextLines(const std::string& path, int subtract) {
  platform::CTextFileRead reader;
  if (!reader.Open(path)) return 0;
  int count = 0;
  std::string line;
  while (reader.ReadLine(line))
    if (!line.empty()) ++count;
  return std::max(count - subtract, 0);
}

int EstimateTextLines(const std::string& path, int subtract) {
  constexpr std::uintmax_t kSample = 64 * 1024;
  constexpr int kSamples = 3;
  platform::File in;
  platform::FileInfo info;
  if (in.Open(path, platform::kOpenRead) != 0 || in.Info(&info) != 0 || info.is_folder) return 0;
  const std::uintmax_t size = info.size;
  std::string sample;
  std::uintmax_t sampled = 0, breaks = 0;
  bool ends_with_break = false;
  for (int i = 0; i < kSamples && sampled < size; ++i) {
    // Evenly spread, the last ending at the file's end; the whole file when the samples cover it.
    const std::uintmax_t at = size <= kSample * kSamples ? sampled
                              : i == kSamples - 1          ? size - kSample
                                                           : (size - kSample) / (kSamples - 1) * i;
    sample.resize(static_cast<size_t>(std::min(kSample, size - at)));
    size_t got = 0;
    while (got < sample.size()) {
      const std::int64_t n = in.ReadAt(sample.data() + got, sample.size() - got, at + got);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    sampled += got;
    breaks += static_cast<std::uintmax_t>(std::count(sample.begin(), sample.begin() + got, '\n'));
    if (at + got == size) ends_with_break = got > 0 && sample[got - 1] == '\n';
  }
  if (sampled == 0) return 0;
  // A last line without its line break counts too.
  const double lines = static_cast<double>(breaks) * static_cast<double>(size) / static_cast<double>(sampled) +
                       (ends_with_break ? 0 : 1);
  return static_cast<int>(std::clamp(std::ceil(lines) - subtract, 0.0, static_cast<double>(INT_MAX)));
}

int OpenDelimitedFile(TextSourceRecord& source, const std::string& path, int has_header) {
  source.path = path;
  source.has_header = has_header;
  if (!source.reader.Open(path)) return -1;
  if (has_header) {
    std::vector<std::string> names;
    ReadRecord(source, &names);
    source.column_names = std::move(names);
    return 1;  // the reader stands after the header line
  }
  const int count = ReadRecord(source, nullptr);
  source.column_names.clear();
  for (int i = 1; i <= count; ++i) source.column_names.push_back("Field#" + std::to_string(i));
  // Start again so that the first line is read as data.
  return source.reader.Open(path) ? 1 : -1;
}

int ReadRecord(TextSourceRecord& source, std::vector<std::string>* fields) {
  if (!source.reader.IsOpen()) {
    if (fields) fields->clear();
    return -1;
  }
  // The line's and the fields' strings are those of the last record, written over: no allocation per record.
  std::string& line = source.line;
  do {
    if (!source.reader.ReadLine(line)) {
      if (fields) fields->clear();
      return -1;
    }
  } while (platform::Trim(line).empty());

  const std::string_view separator = source.separator;
  const std::string_view text = TrimKeepingSeparator(line, separator);
  size_t count = 0;
  size_t start = 0;
  for (;;) {
    const int end = FindFieldEnd(text, separator, static_cast<int>(start));
    const std::string_view raw = end < 0 ? text.substr(start) : text.substr(start, static_cast<size_t>(end) - start);
    if (fields) {
      if (count == fields->size()) fields->emplace_back();
      FieldText(raw, (*fields)[count]);
    }
    ++count;
    if (end < 0) break;
    start = static_cast<size_t>(end) + separator.size();
    if (start >= text.size()) break;  // a separator at the end adds no empty field
  }
  if (fields) {
    fields->resize(count);
    if (fields->size() < source.column_names.size()) fields->resize(source.column_names.size());
  }
  return static_cast<int>(count);
}

int GetColumnNames(std::vector<std::string>* names, const TextSourceRecord& source) {
  if (names) *names = source.column_names;
  return static_cast<int>(source.column_names.size());
}

int FindFieldEnd(std::string_view line, std::string_view separator, int start) {
  // An empty separator would find itself at every index without moving on.
  if (separator.empty()) return -1;
  for (;;) {
    if (start < 0 || static_cast<size_t>(start) >= line.size()) return -1;
    const size_t from = static_cast<size_t>(start);
    const size_t end = line.find(separator, from);
    if (end == std::string_view::npos) return -1;
    size_t first = from;
    while (first < end && line[first] == ' ') ++first;
    if (first == end || line[first] != '"') return static_cast<int>(end);
    const size_t close = ClosingQuote(line, first);
    if (close == std::string_view::npos || close < end) return static_cast<int>(end);
    // The separator lies inside the quotes: look for the next one after the closing quote.
    start = static_cast<int>(close + 1);
  }
}

}  // namespace torvane
