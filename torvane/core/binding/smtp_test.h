// Wrapper of the library's SMTP account test, which the account editor's "Detect" button runs.
#pragma once

#include <string>

namespace torvane {

inline constexpr int kSmtpTestBufferSize = 4096;

// The export's result (1 passed, a negative step number when it failed); its text goes to text when one is given.
// 0 when the library or the export is missing.
int VelnorSMTPTest(const std::string& sender, const std::string& server, int port, int ssl, int authentication,
                   const std::string& user, const std::string& password, std::string* text);

}  // namespace torvane
