// What child_process.cpp shares with the system's half (child_process_posix.cpp, child_process_win32.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace test {

// Writes every byte to the pipe's writing end; false when the reader is gone.
bool WritePipe(std::intptr_t pipe, const void* data, std::size_t size);
// The command line of a child running step: program, then the step, the pipe it tells on, and its arguments.
std::vector<std::string> ChildArguments(const std::string& program, const std::string& step, std::intptr_t pipe,
                                        const std::vector<std::string>& args);

}  // namespace test
