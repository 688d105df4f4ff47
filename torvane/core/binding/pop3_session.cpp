/*
 * Runs a POP3 session through a handle of the library. VelnorPop3Start gets the handle,
 * VelnorPop3CONNECT passes the server and login, and the calls by message number then read or
 * delete single messages until VelnorPop3QUIT; VelnorPop3Clear or the destructor frees the
 * session. VelnorPop3Detect stands apart: it needs no session and takes the whole account as
 * arguments.
 */
#include "torvane/core/binding/pop3_session.h"

#include "torvane/core/binding/velnor_binding.h"
#include "velnor/velnor.h"

namespace torvane {
namespace {

// Calls an export of the POP3 binding; 0 when it is missing.
template <class Function, class... Args>
int CallPop3(VelnorExport which, Args... args) {
  auto* function = Pop3Binding().Bind<Function>(which);
  return function ? function(args...) : 0;
}

// The text a per-message export leaves in a buffer of size bytes; "" when the export is missing.
template <class Function>
std::string QueryMessageText(VelnorExport which, int handle, int number, int size) {
  auto* function = Pop3Binding().Bind<Function>(which);
  if (!function) return {};
  // The same size goes to the buffer and to the export, so the two cannot drift apart. Text() ends
  // the text in the last byte: a size of 256 gives at most 255 bytes.
  OutputBuffer buffer(static_cast<size_t>(size));
  function(handle, number, buffer.data(), size);
  return buffer.Text();
}

}  // namespace

Pop3SessionWrapper::~Pop3SessionWrapper() { VelnorPop3Clear(*this); }

int VelnorPop3Start(const std::string& mailbox, Pop3SessionWrapper& pop3, platform::WindowHandle log_window) {
  auto* start = Pop3Binding().Bind<decltype(Pop3Start)>(VelnorExport::kPop3Start);
  if (!start) return 0;
  pop3.mailbox = mailbox;
  // The new handle replaces the held one without freeing it, so a holder in use goes through
  // VelnorPop3Clear first.
  pop3.handle = start(mailbox.c_str(), log_window);
  return pop3.handle != 0 ? 1 : 0;
}

int VelnorPop3CONNECT(Pop3SessionWrapper& pop3, const std::string& server, int port, int ssl, const std::string& user,
                      const std::string& password) {
  return CallPop3<decltype(Pop3CONNECT)>(VelnorExport::kPop3CONNECT, pop3.handle, server.c_str(), port, ssl,
                                         user.c_str(), password.c_str());
}

// A missing export gives 0 as well, the same value as an empty mailbox.
int VelnorPop3STAT(Pop3SessionWrapper& pop3) { return CallPop3<decltype(Pop3STAT)>(VelnorExport::kPop3STAT, pop3.handle); }

std::string VelnorPop3UIDL(Pop3SessionWrapper& pop3, int number) {
  return QueryMessageText<decltype(Pop3UIDL)>(VelnorExport::kPop3UIDL, pop3.handle, number, kPop3UidlBufferSize);
}

std::string VelnorPop3TOP(Pop3SessionWrapper& pop3, int number) {
  return QueryMessageText<decltype(Pop3TOP)>(VelnorExport::kPop3TOP, pop3.handle, number, kPop3TopBufferSize);
}

int VelnorPop3DELE(Pop3SessionWrapper& pop3, int number) {
  return CallPop3<decltype(Pop3DELE)>(VelnorExport::kPop3DELE, pop3.handle, number);
}

int VelnorPop3QUIT(Pop3SessionWrapper& pop3) { return CallPop3<decltype(Pop3QUIT)>(VelnorExport::kPop3QUIT, pop3.handle); }

void VelnorPop3Clear(Pop3SessionWrapper& pop3) {
  auto* clear = Pop3Binding().Bind<decltype(Pop3Clear)>(VelnorExport::kPop3Clear);
  if (!clear) return;
  clear(pop3.handle);
  // With 0 held, the destructor's own clear does not pass the freed handle a second time.
  pop3.handle = 0;
  pop3.mailbox.clear();
}

int VelnorPop3Detect(const std::string& server, int port, int ssl, const std::string& user,
                     const std::string& password, std::string& text) {
  auto* detect = Pop3Binding().Bind<decltype(Pop3Detect)>(VelnorExport::kPop3Detect);
  if (!detect) return 0;
  OutputBuffer buffer(kPop3DetectBufferSize);
  int result = detect(server.c_str(), port, ssl, user.c_str(), password.c_str(), buffer.data(), kPop3DetectBufferSize);
  // A missing export also returns 0 but leaves text as it was, so a caller that empties text
  // beforehand can tell the two apart when the export gives a reason.
  if (result == 0) text = buffer.Text();
  return result;
}

}  // namespace torvane
