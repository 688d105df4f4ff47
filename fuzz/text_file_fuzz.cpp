// Any bytes as a text file in any encoding, and as a delimited list with each separator.
#include "torvane/core/recipients/delimited_reader.h"
#include "platform/process.h"
#include "platform/text_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The file each input is written to, removed when the process ends.
struct InputFile {
  std::string path =
      (std::filesystem::temp_directory_path() / ("text_file_fuzz." + std::to_string(platform::ProcessNumber()))).string();
  ~InputFile() { std::remove(path.c_str()); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const InputFile input;
  const std::string& path = input.path;
  static const char* const separators[] = {",", ";", ":", "\t", "||", ""};
  if (size == 0) return 0;
  const std::string separator = separators[data[0] % 6];
  const int has_header = data[0] & 0x80 ? 1 : 0;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data + 1, 1, size - 1, file);
  std::fclose(file);

  std::string text = platform::ReadTextFile(path);
  torvane::IsTextFile(path);
  if (torvane::CountTextLines(path, has_header) < 0) std::abort();
  torvane::TextSourceRecord source;
  source.separator = separator;
  if (torvane::OpenDelimitedFile(source, path, has_header) != 1) std::abort();
  std::vector<std::string> fields;
  for (int count; (count = torvane::ReadRecord(source, &fields)) >= 0;) {
    if (count < 1 || fields.size() < static_cast<size_t>(count)) std::abort();
    if (fields.size() > static_cast<size_t>(count) && fields.size() != source.column_names.size()) std::abort();
  }
  // Written back in each UTF encoding, the text reads the same.
  for (int encoding : {1, 2, 3}) {
    platform::CTextFileWrite out;
    if (!out.Open(path, false, encoding)) std::abort();
    out.Write(text);
    bool lost = out.DataLost();
    out.Close();
    if (!lost && platform::ReadTextFile(path) != text) std::abort();
  }
  return 0;
}
