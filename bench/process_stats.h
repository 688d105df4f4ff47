// What the benchmarks read of their own process: CPU time, memory, the program's path (process_stats_posix.cpp,
// process_stats_win32.cpp).
#pragma once

#include <string>

namespace bench {

// CPU seconds (user and system) of this process, and of the calling thread.
double ProcessCpuSeconds();
double ThreadCpuSeconds();

// The process's resident memory now and at its peak, in bytes.
double ResidentBytes();
double PeakResidentBytes();

// Bytes the C runtime's heap hands out now: the heap's own count on Linux; on Windows, whose heap keeps none, the
// process's private memory (the heap's growth shows in it).
double HeapBytes();
// Gives the heap's free memory back to the system, so that the next figures start from the heap in use.
void TrimHeap();

// The shell's command line that starts this program again with the arguments (quoted for the shell already).
std::string OwnCommand(const std::string& arguments);

}  // namespace bench
