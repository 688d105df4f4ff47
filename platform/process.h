// The running process as the system sees it (process_posix.cpp, process_win32.cpp).
#pragma once

namespace platform {

// A number that no other running process has, for names of temporary files.
unsigned long ProcessNumber();

// Makes a write to a connection the peer closed fail with an error instead of ending the process, unless the program
// chose otherwise. Nothing to do where the system never ends a process for it.
void KeepRunningOnClosedPipes();

}  // namespace platform
