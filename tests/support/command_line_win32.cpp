/*
 * Joins UTF-8 arguments into one wide command line, each wrapped in quotes.
 */
#include "tests/support/command_line_win32.h"

#include "platform/wide_win32.h"

namespace test {
namespace {

std::wstring Quoted(const std::wstring& arg) {
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Before a quote, n backslashes become 2n + 1: one gives three. Before other characters the
    // run stays as it is.
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

}  // namespace

std::wstring CommandLine(const std::vector<std::string>& argv) {
  std::wstring command;
  for (const std::string& arg : argv) command += (command.empty() ? L"" : L" ") + Quoted(platform::WideFromUtf8(arg));
  return command;
}

}  // namespace test
