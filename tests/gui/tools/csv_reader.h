// An exported file as Python's csv module reads it back, for the export tests.
#pragma once

#include "tests/gui/support/host_program.h"

#include <string>
#include <vector>

using Table = std::vector<std::vector<std::string>>;

// The file as Python's csv module reads it (the mark taken off by "utf-8-sig"): every cell, hex-encoded.
inline Table ReadWithPython(const std::string& path) {
  gui_test::HostProgram python({"/usr/bin/python3", "-c",
                                "import csv,sys\n"
                                "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
                                "  for row in csv.reader(f): print(' '.join(c.encode().hex() or '-' for c in row))",
                                gui_test::HostPath(path)});
  Table table;
  for (std::string line; python.ReadLine(&line);) {
    std::vector<std::string> row;
    std::string hex;
    for (const char* p = line.c_str();; ++p) {
      if (*p == ' ' || *p == 0) {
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
  return table;
}
