// A data folder holding an account, a recipients list of three and a job whose message merges the recipient's
// name, and local SMTP peers (tests/peers/smtp_peer.py, or a server that accepts and never answers) started and
// stopped by the tests.
#pragma once

#include "tests/gui/support/gtest_winelib.h"
#include "tests/gui/support/host_program.h"
#include "tests/gui/support/message_pump.h"
#include "tests/gui/support/test_files.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

namespace compose_test {

// The non-ASCII text every body and subject carries.
inline constexpr const char kWorldText[] = "Grüße € 中文 😀";

// A server on 127.0.0.1, a host program of its own, stopped when this goes.
class LocalServer {
 public:
  // silent: accepts connections and never answers; otherwise the SMTP peer writing mail into out, started with the
  // peer's options (e.g. "--reject a@b.test").
  LocalServer(const std::string& folder, bool silent, const std::string& options = "");
  ~LocalServer();
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;
  int port() const { return port_; }
  // The received messages' files (".eml" or ".json") by number from 1; "" when not there (yet).
  std::string Received(int number, const char* extension) const;
  // Waits (pumping messages) until the numbered message has arrived.
  bool WaitForMessage(int number, DWORD timeout_ms) const;

 private:
  std::string folder_;
  std::unique_ptr<gui_test::HostProgram> server_;
  int port_ = 0;
};

using gui_test::PumpUntil;

// Runs a shell command (a Linux one, paths in it as the host sees them) and gives its output; its exit status in status.
std::string RunCommand(const std::string& command, int* status = nullptr);

class ComposeFixture : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The list's file: a header line "Email,Name" and one recipient a line.
  int MakeList(const std::string& csv);
  // A relay account to 127.0.0.1:port without login.
  int MakeAccount(int port);
  // A composing job over the list and account whose subject and bodies name "(%Name%)" and the non-ASCII text.
  int MakeJob(int list_no, int account_no, int mail_type = 0);

  std::string Path(const std::string& name) const { return (*home_) / name; }

  std::unique_ptr<gui_test::TempFolder> home_;
};

// The three recipients the tests step through.
inline constexpr const char kThreeRecipients[] =
    "Email,Name\nann@example.test,Ann Archer\nbob@example.test,Bob Baker\ncid@example.test,Cid Carter\n";

}  // namespace compose_test
