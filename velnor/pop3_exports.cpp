// The POP3 exports that manage sessions and logins: Pop3Start, Pop3Clear, Pop3INIT, Pop3STOP, Pop3QueryLog,
// Pop3CONNECT and the mailbox test Pop3Detect.
#include "velnor/pop3_login.h"
#include "velnor/pop3_session.h"
#include "velnor/session_log.h"
#include "velnor/text_util.h"
#include "velnor/velnor.h"

#include <chrono>
#include <thread>

using namespace velnor;

namespace {

// The text a failed login leaves, as the session keeps it (connect) or the mailbox test reports it (detect).
std::string LoginFailureText(const LoginResult& result, std::string_view server, bool detect) {
  switch (result.failure) {
    case Failure::kNone:
      return {};
    case Failure::kCommandArgument:
    case Failure::kTlsCertificate:
      // The login has already put the finished text into reply for both of these cases.
      return result.reply;
    case Failure::kPop3ServerWrong:
      return FailureText(detect ? Failure::kPop3DetectServerWrong : Failure::kPop3ServerWrong, {server});
    case Failure::kUserRefused:
    case Failure::kPasswordRefused:
      // The mailbox test sets the server's reply into the failure's text; a connect keeps the
      // reply bare.
      return detect ? FailureText(result.failure, {result.reply}) : result.reply;
    default:
      return FailureText(result.failure);
  }
}

}  // namespace

// Finds or makes the session of an account name. An existing session takes the new log window even
// while connected, though the answer is then 0 instead of its id. Search and append share one
// lock, so two threads starting the same name cannot both add it.
VELNOR_API int Pop3Start(const char* name, std::uintptr_t log_window) {
  if (View(name).empty()) return 0;
  Pop3Table& table = GetPop3Table();
  std::lock_guard guard(table.lock);
  if (Pop3Session* session =
          table.FindIf([name](const Pop3Session& held) { return EqualsNoCase(held.account, name); })) {
    session->log_window = log_window;
    return session->connected ? 0 : session->id;
  }
  Pop3Session session;
  session.account = name;
  session.log_window = log_window;
  return table.Append(std::move(session));
}

VELNOR_API int Pop3Clear(int handle) {
  Pop3Table& table = GetPop3Table();
  std::lock_guard guard(table.lock);
  // Erasing the session lets its connection go: closed without QUIT, at once or when a running command ends.
  table.Erase(table.Position(handle));
  return 1;
}

// The pointer is kept, not the value behind it, so the caller's int must outlive its use as run
// flag. Null leaves an earlier registration in place.
VELNOR_API int* Pop3INIT(int* run_flag) {
  if (run_flag) GetPop3Table().registered_run_flag = run_flag;
  return run_flag;
}

// The lock is held through the pause: a command that ends meanwhile waits in UpdateSession, then
// finds its session erased and its last update skipped. Sessions that are not connected keep their
// handles.
VELNOR_API int Pop3STOP() {
  Pop3Table& table = GetPop3Table();
  std::lock_guard guard(table.lock);
  StopRunning(table.RunFlag());
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // running reads see the flag and give up
  table.EraseIf([](const Pop3Session& session) { return session.connected != 0; });
  return 1;
}

// Selector 0 gives the connect line followed by the last reply, e.g. "total=3, retrieved=1,
// deleted=0" after a QUIT; 1 gives the log, and other values an empty text. An unknown handle
// leaves the buffer untouched, and the answer is 1 even then.
VELNOR_API int Pop3QueryLog(int handle, int which, char* buffer, int size) {
  if (!buffer || size <= 0) return 1;
  UpdateSession(handle, [&](Pop3Session& session) {
    std::string text = which == 0 ? session.connect_text + session.last_reply : which == 1 ? session.log : "";
    CopyToBuffer(text, buffer, size);
  });
  return 1;
}

namespace velnor {

// Works in three steps: store the account under the lock, log in without it so that other sessions
// are not held up by the network, then take the lock again to publish the result. An unknown
// handle or a session already connected gives 0 before anything is sent.
int Pop3ConnectWith(int handle, const Pop3Account& account, const Pop3Limits& limits) {
  platform::WindowHandle window = 0;
  bool usable = false;
  UpdateSession(handle, [&](Pop3Session& session) {
    if (session.connected) return;
    session.server = account.server;
    session.port = account.port;
    session.ssl = account.ssl;
    session.user = account.user;
    session.password = account.password;
    window = session.log_window;
    usable = true;
  });
  if (!usable) return 0;

  std::string log;
  Pop3Log write = [&](std::string_view tag, std::string_view text) { WriteSessionLog(tag, text, window, &log); };
  // With TLS on port 995 this reads "CONNECT POP3 SSL [server:995]".
  std::string connect_text = std::string("CONNECT POP3 ") + (account.ssl ? "SSL " : "") + "[" +
                             std::string(account.server) + ":" + std::to_string(account.port) + "]\r\n";
  write("POP3", connect_text);

  LoginResult result = Pop3LogIn(account, Pop3RunFlag(), limits, write);
  if (result.failure == Failure::kPop3Greeting) {
    write("RECV", FailureText(result.failure));  // shown live only: the session keeps its earlier log and last reply
    return 0;
  }
  if (result.failure != Failure::kNone) {
    std::string text = LoginFailureText(result, account.server, false);
    // Pop3Command logged a refused USER or PASS reply when it came; writing it here would show it
    // twice.
    if (result.failure != Failure::kUserRefused && result.failure != Failure::kPasswordRefused) write("RECV", text);
    UpdateSession(handle, [&](Pop3Session& session) {
      session.log += log;
      // connect_text stays as it was, so selector 0 of Pop3QueryLog pairs this failure with the
      // connect line of the last successful login.
      session.last_reply = text;
    });
    return 0;
  }
  int answer = 0;
  UpdateSession(handle, [&](Pop3Session& session) {
    // The connection made here is then released with result, its log is dropped and the answer
    // stays 0.
    if (session.connected) return;  // another thread logged the same session in meanwhile: keep that one
    session.connected = 1;
    session.connection = result.connection;
    session.limits = limits;
    session.log += log;
    session.connect_text = connect_text;
    answer = 1;
  });
  return answer;
}

// Needs no handle and leaves the session table's entries alone. The buffer is written only when
// the login fails.
int Pop3DetectWith(const Pop3Account& account, const Pop3Limits& limits, char* buffer, int size) {
  LoginResult result = Pop3LogIn(account, Pop3RunFlag(), limits, nullptr);
  if (result.failure == Failure::kNone) {
    result.connection->WriteString("QUIT\r\n", Pop3RunFlag());  // the reply does not matter
    result.connection->Close();
    return 1;
  }
  CopyToBuffer(LoginFailureText(result, account.server, true), buffer, size);
  return 0;
}

}  // namespace velnor

VELNOR_API int Pop3CONNECT(int handle, const char* server, int port, int ssl, const char* user,
                           const char* password) {
  // The account holds views of the caller's strings, which need to last only for this call; a
  // nonzero ssl selects TLS.
  return Pop3ConnectWith(handle, {View(server), port, ssl != 0, View(user), View(password)}, Pop3Limits{});
}

VELNOR_API int Pop3Detect(const char* server, int port, int ssl, const char* user, const char* password,
                          char* buffer, int size) {
  return Pop3DetectWith({View(server), port, ssl != 0, View(user), View(password)}, Pop3Limits{}, buffer, size);
}
