// Reads a message file with Python's email package (the system python3), as an independent check of ours.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace test {

struct PythonPart {
  int depth = 0;
  std::string type;  // lower-case "main/sub"
  std::string filename;
  std::string charset;
  std::string content_id;
  std::string defects;  // the names of the defects Python found, comma-separated
  std::string payload;  // decoded bytes (non-multipart parts)
  std::string text;     // text parts: the text decoded from its charset, as UTF-8 with LF line ends
};

struct PythonMessage {
  bool ok = false;  // the script ran
  std::vector<std::pair<std::string, std::string>> headers;  // values decoded to Unicode (UTF-8)
  std::vector<PythonPart> parts;                             // depth-first, the message itself first
  // The first field of that name (exact case), or "<missing>".
  std::string Header(const std::string& name) const;
  int Count(const std::string& name) const;
  // Every defect of every part, or "".
  std::string Defects() const;
};

PythonMessage ReadWithPython(const std::string& message_path);
// Several messages with one start of Python, in order.
std::vector<PythonMessage> ReadWithPython(const std::vector<std::string>& message_paths);

}  // namespace test
