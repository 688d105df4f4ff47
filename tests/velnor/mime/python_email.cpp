/*
 * Passes message files to a Python script in one shell command and builds structs from the text
 * files it leaves in a temporary folder. The list overload does the work and the single-path one
 * wraps it; the lookup methods then search the filled structs. The folder lasts only for the call,
 * so everything is read into memory before returning.
 */
#include "tests/velnor/mime/python_email.h"

#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <sstream>

namespace test {

namespace {

// getline yields nothing after a final tab, so that empty field is added here: "a\t" gives "a" and
// "". Without it, a part with no defects, the last column, would have six fields and be skipped.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
  if (!line.empty() && line.back() == '\t') fields.emplace_back();
  return fields;
}

}  // namespace

std::string PythonMessage::Header(const std::string& name) const {
  for (const auto& [n, v] : headers)
    if (n == name) return v;
  return "<missing>";
}

int PythonMessage::Count(const std::string& name) const {
  int n = 0;
  for (const auto& header : headers) n += header.first == name;
  return n;
}

std::string PythonMessage::Defects() const {
  std::string all;
  for (const PythonPart& p : parts)
    if (!p.defects.empty()) all += p.type + ": " + p.defects + "; ";
  return all;
}

PythonMessage ReadWithPython(const std::string& message_path) {
  return ReadWithPython(std::vector<std::string>{message_path}).front();
}

std::vector<PythonMessage> ReadWithPython(const std::vector<std::string>& message_paths) {
  // Sized up front, so result i belongs to path i and a failed run still returns one entry per
  // path, with ok false.
  std::vector<PythonMessage> messages(message_paths.size());
  TempDir out("pyemail");
  std::string command = "/usr/bin/python3 '" + SourceDir() + "/tests/velnor/mime/mime_dump.py' '" + out.path().string() + "'";
  for (const std::string& path : message_paths) command += " '" + path + "'";
  if (Shell(command) != 0) return messages;
  for (size_t i = 0; i < messages.size(); ++i) {
    PythonMessage& message = messages[i];
    std::filesystem::path dir = out.path() / std::to_string(i);
    std::stringstream headers(ReadFile(dir / "headers.txt"));
    for (std::string line; std::getline(headers, line);) {
      // Splits at the first separator only: "Subject: a: b" gives the value "a: b".
      size_t colon = line.find(": ");
      if (colon == std::string::npos) continue;  // never: Python writes unfolded values
      message.headers.emplace_back(line.substr(0, colon), line.substr(colon + 2));
    }
    std::stringstream structure(ReadFile(dir / "structure.txt"));
    for (std::string line; std::getline(structure, line);) {
      std::vector<std::string> f = SplitTabs(line);
      if (f.size() < 7) continue;
      PythonPart part;
      part.depth = std::stoi(f[1]);
      part.type = f[2];
      part.filename = f[3];
      part.charset = f[4];
      part.content_id = f[5];
      part.defects = f[6];
      part.payload = ReadFile(dir / ("part-" + f[0] + ".bin"));
      part.text = ReadFile(dir / ("part-" + f[0] + ".txt"));
      message.parts.push_back(std::move(part));
    }
    message.ok = !message.parts.empty();
  }
  return messages;
}

}  // namespace test
