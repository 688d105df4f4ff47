/*
 * Builds the world the compose tests run in: a temporary data folder, a recipients list, an
 * account and a job saved in it, plus servers running as host programs. SetUp has to come first,
 * because the Make functions save through the library into the folder it prepares. A test then
 * feeds the numbers from MakeList and MakeAccount into MakeJob. Both server scripts and shell
 * commands are driven by reading their output line by line until a marker line appears.
 */
#include "tests/gui/compose_html/compose_fixture.h"
#include "tests/support/account_builder.h"

#include "platform/win32/window_host_win32.h"
#include "torvane/core/report/job_report.h"
#include "torvane/core/store/account_file.h"
#include "torvane/core/store/data_folder.h"
#include "torvane/core/store/job_file.h"
#include "torvane/core/store/recipients_list_file.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace compose_test {

std::string RunCommand(const std::string& command, int* status) {
  // The shell's last line says how the command ended.
  gui_test::HostProgram shell({"/bin/sh", "-c", command + "\necho \"<exit $?>\""});
  // Stays -1 when the output ends before a marker line was read, so a caller can tell that from an
  // exit status.
  std::string output;
  int code = -1;
  for (std::string line; shell.ReadLine(&line);) {
    if (std::sscanf(line.c_str(), "<exit %d>", &code) == 1) break;
    output += line + "\n";
  }
  if (status) *status = code;
  return output;
}

namespace {

// Port 0 lets the system pick a free port, which the READY line reports, flushed at once because
// the reader waits for it. Accepted sockets stay in held: dropped, they would be closed and the
// client would see a disconnect instead of silence.
constexpr const char kSilentServer[] =
    "import socket,sys,time\n"
    "s=socket.socket(); s.bind(('127.0.0.1',0)); s.listen(5)\n"
    "print('READY 127.0.0.1 %d' % s.getsockname()[1], flush=True)\n"
    "held=[]\n"
    "while True: held.append(s.accept())\n";

}  // namespace

LocalServer::LocalServer(const std::string& folder, bool silent, const std::string& options) : folder_(folder) {
  gui_test::MakeFolders(folder_ + "/out");
  const char* source = std::getenv("TORVANE_SOURCE_DIR");
  std::vector<std::string> argv{"/usr/bin/python3"};
  if (silent) {
    gui_test::WriteFile(folder_ + "/silent.py", kSilentServer);
    argv.push_back(gui_test::HostPath(folder_ + "/silent.py"));
  } else {
    argv.insert(argv.end(), {std::string(source ? source : ".") + "/tests/peers/smtp_peer.py", "--out",
                             gui_test::HostPath(folder_ + "/out")});
    // Options split at whitespace only, so quotes do not keep a value with spaces together.
    std::istringstream words(options);
    for (std::string word; words >> word;) argv.push_back(word);
  }
  server_ = std::make_unique<gui_test::HostProgram>(argv);
  for (std::string line; server_->ReadLine(&line);) {
    if (std::sscanf(line.c_str(), "READY %*s %d", &port_) == 1) break;
  }
}

LocalServer::~LocalServer() = default;

std::string LocalServer::Received(int number, const char* extension) const {
  char name[32];
  // Number 1 with ".json" gives "/out/0001.json".
  std::snprintf(name, sizeof name, "/out/%04d%s", number, extension);
  std::string bytes;
  if (!gui_test::ReadFileBytes(folder_ + name, &bytes)) return "";
  return bytes;
}

bool LocalServer::WaitForMessage(int number, DWORD timeout_ms) const {
  // An empty file counts as not arrived yet.
  return PumpUntil([&] { return !Received(number, ".json").empty(); }, timeout_ms);
}

void ComposeFixture::SetUp() {
  // The library echoes its session log into the windows through the program's window services.
  ASSERT_TRUE(platform::win32::PublishWindowHost());
  home_ = std::make_unique<gui_test::TempFolder>("torvane-compose-html");
  gui_test::UseDataHome(home_->path());
  ASSERT_TRUE(torvane::PrepareDataFolder("Torvane"));
  ASSERT_TRUE(torvane::PrepareDataSubFolders());
}

// Runs while home_ still exists, since the folder object goes only with the fixture.
void ComposeFixture::TearDown() { torvane::FlushAllJobReports(true); }

int ComposeFixture::MakeList(const std::string& csv) {
  const std::string file = Path("recipients.csv");
  gui_test::WriteFile(file, csv);
  torvane::RecipientsListSettings list;
  list.RcptlistName = "Friends";
  list.RcptlistType = torvane::kListTextFile;
  list.TargetFile = file;
  list.FieldEmail = "Email";
  list.FieldName = "Name";
  torvane::SaveRecipientsList(list);
  return list.RcptlistNo;
}

int ComposeFixture::MakeAccount(int port) {
  return test::AccountBuilder("Local")
      .Sender("Sam Sender", "sam@sender.test")
      .Relay("127.0.0.1", port, "sam@sender.test")
      .Save();
}

int ComposeFixture::MakeJob(int list_no, int account_no, int mail_type) {
  torvane::JobRecord job;
  job.JobName = "Spring news";
  job.AccountNo = account_no;
  job.RcptlistNo = list_no;
  // Saved before the rest, as the message and both body files are found by JobNo.
  EXPECT_EQ(torvane::SaveJob(job), 1);
  torvane::JobMessageRecord message;
  torvane::LoadJobMessage(job.JobNo, &message);
  message.MailType = mail_type;
  message.Charset = "utf-8";
  message.Subject = std::string("Hello (%Name%) ") + kWorldText;
  EXPECT_EQ(torvane::SaveJobMessage(message), 1);
  gui_test::WriteFile(torvane::JobFilePath(job.JobNo, ".htm"),
                      std::string("<html><head><meta charset=\"utf-8\"></head><body><p>Dear (%Name%),</p><p>") +
                          kWorldText + "</p></body></html>");
  gui_test::WriteFile(torvane::JobFilePath(job.JobNo, ".txt"), std::string("Dear (%Name%),\n") + kWorldText + "\n");
  return job.JobNo;
}

}  // namespace compose_test
