#include "velnor/mime/html_images.h"

#include "velnor/text_util.h"

#include "platform/file_io.h"

#include <algorithm>
#include <mutex>
#include <string_view>

namespace velnor {

namespace {

// Every inline image ever given a Content-ID in this process.
std::mutex content_id_lock;
int content_id_counter = 0;

std::string NextContentId() {
  std::lock_guard guard(content_id_lock);
  return "<attach" + std::to_string(++content_id_counter) + "@velnor>";
}

bool IsFile(const std::string& path) {
  platform::FileInfo info;
  return !path.empty() && platform::PathInfo(path, &info) == 0 && info.is_regular;
}

std::string_view TrimReference(std::string_view value) {
  auto strip = [](char c) { return c == '"' || c == '\'' || IsSpace(c); };
  while (!value.empty() && strip(value.front())) value.remove_prefix(1);
  while (!value.empty() && strip(value.back())) value.remove_suffix(1);
  return value;
}

// The file a reference names: as written, else under the current folder.
std::string ImagePath(std::string_view reference) {
  std::string path(reference);
  if (IsFile(path)) return path;
  const std::string folder = platform::CurrentFolder();
  return !folder.empty() && IsFile(folder + "/" + path) ? folder + "/" + path : std::string();
}

// Where a lower-case needle first stands in text at or after from, in any case; npos when nowhere.
size_t FindNoCase(std::string_view text, std::string_view needle, size_t from) {
  if (from > text.size()) return std::string_view::npos;
  auto at = std::search(text.begin() + static_cast<ptrdiff_t>(from), text.end(), needle.begin(), needle.end(),
                        [](char c, char lower) { return AsciiLower(c) == lower; });
  return at == text.end() ? std::string_view::npos : static_cast<size_t>(at - text.begin());
}

// Embeds the next tag of a kind at or after from; the position to go on from, or npos when the kind ends.
size_t EmbedOne(std::string& html, std::string_view tag, std::string_view attribute, size_t from,
                std::vector<std::string>& paths, std::vector<std::string>& content_ids) {
  constexpr size_t npos = std::string::npos;
  size_t open = FindNoCase(html, tag, from);
  if (open == npos) return npos;
  size_t close = html.find('>', open);
  if (close == npos) return npos;
  // The tag's content in lower case with line breaks as blanks; lower-casing keeps every offset, so the
  // reference itself is read from the original text (file names are case-sensitive here).
  std::string content = ToLower(std::string_view(html).substr(open + 1, close - open - 1));
  std::replace_if(content.begin(), content.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  std::string_view original = std::string_view(html).substr(open + 1, close - open - 1);
  size_t name = content.find(attribute);
  if (name == npos) return npos;
  size_t equals = content.find('=', name);
  if (equals == npos) return npos;
  size_t start = equals + 1;
  while (start < content.size() && content[start] == ' ') ++start;
  if (content.size() - start < 2) return npos;
  size_t after;  // where the tag continues after the value
  if (content[start] == '"' || content[start] == '\'') {
    size_t end = content.find(content[start], start + 1);
    after = end == npos ? content.size() : end + 1;
  } else {
    size_t end = content.find(' ', start);
    after = end == npos ? content.size() : end;
  }
  std::string path = ImagePath(TrimReference(original.substr(start, after - start)));
  if (path.empty()) return npos;

  // Names that differ in case are different files here.
  auto known = std::find(paths.begin(), paths.end(), path);
  std::string content_id;
  if (known != paths.end()) {
    content_id = content_ids[known - paths.begin()];
  } else {
    content_id = NextContentId();
    paths.push_back(path);
    content_ids.push_back(content_id);
  }
  std::string rewritten = content.substr(0, start) + "cid:" + content_id.substr(1, content_id.size() - 2) +
                          content.substr(after);
  html = html.substr(0, open) + "<" + rewritten + ">" + html.substr(close + 1);
  return open + rewritten.size() + 2;
}

}  // namespace

int EmbedHtmlImages(std::string& html, std::vector<std::string>& paths, std::vector<std::string>& content_ids) {
  static constexpr std::pair<std::string_view, std::string_view> kKinds[] = {
      {"<img ", " src"},          {"<bgsound ", " src"}, {"<body ", " background"},
      {"<table ", " background"}, {"<th ", " background"}, {"<td ", " background"},
  };
  for (const auto& [tag, attribute] : kKinds) {
    for (size_t from = 0; from != std::string::npos;) from = EmbedOne(html, tag, attribute, from, paths, content_ids);
  }
  return static_cast<int>(paths.size());
}

}  // namespace velnor
