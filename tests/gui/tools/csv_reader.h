// An exported file as Python's csv module reads it back, for the export tests.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

using Table = std::vector<std::vector<std::string>>;

// The file as Python's csv module reads it (the mark taken off by "utf-8-sig"): every cell, hex-encoded.
inline Table ReadWithPython(const std::string& path) {
  const std::string command =
      "/usr/bin/python3 -c \"import csv,sys\n"
      "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
      "  for row in csv.reader(f): print(' '.join(c.encode().hex() or '-' for c in row))\" '" + path + "'";
  Table table;
  FILE* python = ::popen(command.c_str(), "r");
  if (!python) return table;
  char line[65536];
  while (std::fgets(line, sizeof line, python)) {
    std::vector<std::string> row;
    std::string hex;
    for (const char* p = line;; ++p) {
      if (*p == ' ' || *p == '\n' || *p == 0) {
        std::string cell;
        if (hex != "-") {
          for (size_t i = 0; i + 1 < hex.size(); i += 2) cell += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        }
        row.push_back(cell);
        hex.clear();
        if (*p != ' ') break;
      } else {
        hex += *p;
      }
    }
    table.push_back(row);
  }
  ::pclose(python);
  return table;
}
