// What the engine tests share: a fresh data folder with a stored account, list and job; the in-memory main window
// and log pane; aiosmtpd as the mail server; the count of this process's threads.
#pragma once

#include "platform/window.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "torvane/core/store/account_file.h"
#include "torvane/core/store/job_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace test {

// aiosmtpd (tests/peers/smtp_peer.py) on 127.0.0.1; every accepted message becomes NNNN.eml + NNNN.json.
class MailServer {
 public:
  // extra: more options of smtp_peer.py, a file in them named as PeerPath gives it.
  MailServer(const TempDir& dir, const std::string& name, std::vector<std::string> extra = {});
  int port() const { return port_; }
  int MessageCount() const;
  // Each message as Python's e-mail parser reads it (tests/peers/received_mail.py): field name -> text.
  std::vector<std::map<std::string, std::string>> Received() const;
  // How many messages each envelope recipient received.
  std::map<std::string, int> CountByRecipient() const;

 private:
  std::string out_;
  std::unique_ptr<Process> process_;
  int port_ = 0;
};

// Threads of this process now (engine_fixture_posix.cpp, engine_fixture_win32.cpp).
int ThreadCount();

// Takes the workers' files in memory away for its lifetime, so that they write each message's bodies to files in the
// mail folder and open the job's log for each message: on Linux a limit of open files too low for them, on Windows a
// temporary folder that does not exist (engine_fixture_posix.cpp, engine_fixture_win32.cpp).
class NoFilesInMemory {
 public:
  explicit NoFilesInMemory(bool take_away);
  ~NoFilesInMemory();
  NoFilesInMemory(const NoFilesInMemory&) = delete;
  NoFilesInMemory& operator=(const NoFilesInMemory&) = delete;
  bool taken() const { return saved_ != nullptr; }

 private:
  struct Saved;
  std::unique_ptr<Saved> saved_;
};

// Makes path a file that opens but takes no write (the job's log after its message went out): on Linux a link to
// /dev/full, whose writes fail for want of space; on Windows, which has no such device (and Wine sees no file at a
// link to one), a folder in its place, which no write opens. False when it could not be made.
bool MakeFullFile(const std::string& path);
// Takes that away again; path then names nothing.
void RemoveFullFile(const std::string& path);

// Watches a folder from its making on: the most files it held at once, from the order of their creations and
// deletions as the system reports them, so that no short-lived file is missed.
class PeakFiles {
 public:
  explicit PeakFiles(const std::string& folder);
  ~PeakFiles();
  PeakFiles(const PeakFiles&) = delete;
  PeakFiles& operator=(const PeakFiles&) = delete;
  bool ok() const;
  // -1 when the watch lost events.
  int Peak();

 private:
  struct Watch;
  std::unique_ptr<Watch> watch_;
  int now_ = 0, peak_ = 0;
  bool lost_ = false;
};

// Polls until the condition holds; false when it still does not after the limit.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(60));

class EngineTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // An account that sends through the relay at 127.0.0.1:port.
  torvane::AccountRecord MakeAccount(int port, int retry_times = 0, int retry_interval = 0);
  // A text list (header line "Email,Name,City") of the given rows, each "address,name,city".
  int MakeList(const std::vector<std::string>& rows);
  // A job of the account and list, with plain-text and HTML bodies and the given subject.
  torvane::JobRecord MakeJob(int account_no, int list_no, int threads, const std::string& subject = "Hello (%Name%)");

  // Waits until no thread of a job is left: the threads of this test but the POP3 thread have ended.
  bool NoJobThreadLeft();
  int JobStatus(int job_no);
  bool JobEnded(int job_no, int status);
  // Starts the engine and the job and waits until it finished. With in_memory false without the workers' files in
  // memory, so that they use the mail folder. False when any step failed.
  bool SendToTheEnd(int job_no, bool in_memory);
  // The engine messages the main window received, as "800B:1" texts in order.
  std::vector<std::string> WindowMessages() const;

  TempDir dir_{"engine"};
  platform::WindowHandle main_window_ = 0;
  platform::WindowHandle log_edit_ = 0;
  int threads_at_start_ = 0;
};

}  // namespace test
