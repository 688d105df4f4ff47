// A FIFO the POP3 client writes a retrieved message into and the test reads as it comes: once it holds what the
// test has not read, the client's writes wait, so the test knows the transfer is under way and not yet over. On
// Linux the test makes and reads it itself (message_tap_posix.cpp); in the Windows build mkfifo and cat, Unix programs
// that Wine starts, do that for it (message_tap_win32.cpp), while the client under Wine writes into it as into a file.
// The FIFO goes with the tap: Wine's file calls cannot remove one (to them it has no attributes, and DeleteFileW
// refuses it), and std::filesystem::remove_all then never ends on the folder that holds it.
#pragma once

#include <string>

namespace test {

class MessageTap {
 public:
  // Makes the FIFO at path (a path of this program's) and starts reading it; removes it when it goes.
  explicit MessageTap(const std::string& path);
  ~MessageTap();
  MessageTap(const MessageTap&) = delete;
  MessageTap& operator=(const MessageTap&) = delete;

  bool ok() const { return reader_ >= 0; }
  // Appends what came within timeout_ms to *into: the count, 0 once the writer closed the FIFO, -1 when nothing came.
  long Read(std::string* into, int timeout_ms);

 private:
  std::string path_;
  int reader_ = -1;
};

}  // namespace test
