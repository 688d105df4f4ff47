// Command lines for CreateProcessW in the Windows build's tests.
#pragma once

#include <string>
#include <vector>

namespace test {

// The arguments (UTF-8) as one command line that the C runtime splits back into them: each quoted, its backslashes
// doubled before a quote.
std::wstring CommandLine(const std::vector<std::string>& argv);

}  // namespace test
