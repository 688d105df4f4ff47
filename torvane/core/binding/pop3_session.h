// Wrappers of the library's POP3 exports. Each converts at the boundary, passes fixed-size buffers, and returns 0
// or "" when the library or the export is missing.
#pragma once

#include "platform/window.h"

#include <string>

namespace torvane {

// One POP3 session of the library and the mailbox it was started for. Belongs to one thread; freed when it goes.
struct Pop3SessionWrapper {
  Pop3SessionWrapper() = default;
  ~Pop3SessionWrapper();
  Pop3SessionWrapper(const Pop3SessionWrapper&) = delete;
  Pop3SessionWrapper& operator=(const Pop3SessionWrapper&) = delete;

  int handle = 0;
  std::string mailbox;
};

// Output buffer sizes, the terminating zero included.
inline constexpr int kPop3UidlBufferSize = 256;
inline constexpr int kPop3TopBufferSize = 16384;
inline constexpr int kPop3DetectBufferSize = 1024;

// 1 when the library started a session for the mailbox (its handle and the name are then held); else 0.
int VelnorPop3Start(const std::string& mailbox, Pop3SessionWrapper& pop3, platform::WindowHandle log_window);
int VelnorPop3CONNECT(Pop3SessionWrapper& pop3, const std::string& server, int port, int ssl, const std::string& user,
                      const std::string& password);
// The number of messages in the mailbox.
int VelnorPop3STAT(Pop3SessionWrapper& pop3);
std::string VelnorPop3UIDL(Pop3SessionWrapper& pop3, int number);
// The message's header, cut to 16383 bytes.
std::string VelnorPop3TOP(Pop3SessionWrapper& pop3, int number);
int VelnorPop3DELE(Pop3SessionWrapper& pop3, int number);
int VelnorPop3QUIT(Pop3SessionWrapper& pop3);
// Frees the library's session; the holder is empty afterwards.
void VelnorPop3Clear(Pop3SessionWrapper& pop3);
// The mailbox test: the export's result; the failure text goes to text only when the test failed.
int VelnorPop3Detect(const std::string& server, int port, int ssl, const std::string& user,
                     const std::string& password, std::string& text);

}  // namespace torvane
