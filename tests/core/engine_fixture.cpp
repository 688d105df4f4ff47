/*
 * Starts a scripted SMTP server as a process of its own and reads what it received from its output
 * folder, and gives each engine test a data folder, windows and stored records of its own. A test
 * stores an account and a list first, since their numbers go into the job, then starts the engine
 * and the job and polls the engine's table, the stored status or the thread count. The thread
 * count taken at the end of the set-up is the baseline for the later checks that no thread is
 * left.
 */
#include "tests/core/engine_fixture.h"

#include "platform/memory_window.h"
#include "tests/support/account_builder.h"
#include "tests/support/text.h"
#include "torvane/core/engine/send_engine.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/report/job_report.h"
#include "torvane/core/store/recipients_list_file.h"

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <thread>

namespace test {
namespace {

// Splits before unescaping, so nothing that unescaping yields is taken for a separator. getline
// gives no field after a final tab, so "a\tb\t" would lose its empty third field without the extra
// step. An empty line gives no fields.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream stream(line);
  for (std::string field; std::getline(stream, field, '\t');) fields.push_back(Unescaped(field));
  if (!line.empty() && line.back() == '\t') fields.emplace_back();
  return fields;
}

}  // namespace

MailServer::MailServer(const TempDir& dir, const std::string& name, std::vector<std::string> extra) {
  out_ = dir / name;
  std::vector<std::string> argv{"/usr/bin/python3", SourceDir() + "/tests/peers/smtp_peer.py", "--out", PeerPath(out_),
                                "--host", "127.0.0.1", "--port", "0"};
  argv.insert(argv.end(), extra.begin(), extra.end());
  process_ = std::make_unique<Process>(argv);
  std::istringstream ready(process_->ReadLine(15000));
  std::string word, address;
  if (!(ready >> word >> address >> port_) || word != "READY") port_ = 0;
}

int MailServer::MessageCount() const {
  int n = 0;
  // Only the .json of each pair counts, so a message is not counted twice.
  for (const auto& entry : std::filesystem::directory_iterator(out_)) n += entry.path().extension() == ".json";
  return n;
}

std::vector<std::map<std::string, std::string>> MailServer::Received() const {
  // Every line the script prints holds tabs: an empty one is the end of its output.
  Process reader({"/usr/bin/python3", SourceDir() + "/tests/peers/received_mail.py", PeerPath(out_)});
  std::vector<std::map<std::string, std::string>> messages;
  const std::vector<std::string> names = SplitTabs(reader.ReadLine(60000));
  for (std::string line; !(line = reader.ReadLine(60000)).empty();) {
    std::vector<std::string> fields = SplitTabs(line);
    std::map<std::string, std::string>& message = messages.emplace_back();
    // A row shorter than the line of names leaves the last names out of the map; fields beyond the
    // names are dropped.
    for (size_t i = 0; i < names.size() && i < fields.size(); ++i) message[names[i]] = fields[i];
  }
  return messages;
}

std::map<std::string, int> MailServer::CountByRecipient() const {
  std::map<std::string, int> counts;
  for (const auto& entry : std::filesystem::directory_iterator(out_)) {
    if (entry.path().extension() != ".json") continue;
    std::string json = ReadFile(entry.path());
    // "rcpt_tos": ["a@x", ...]: the engine names one recipient per message.
    size_t at = json.find("\"rcpt_tos\": [\"");
    // A file without that text is passed over, so the counts can add up to less than
    // MessageCount().
    if (at == std::string::npos) continue;
    // 14 is the length of the text searched for, so the address starts here and runs to the next
    // quote.
    at += 14;
    ++counts[json.substr(at, json.find('"', at) - at)];
  }
  return counts;
}

// The condition is tested before the clock, so it runs at least once even with a limit of zero. A
// condition that blocks is not interrupted.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

void EngineTest::SetUp() {
  for (const char* folder : {"jobs", "logs", "mail", "misc"}) std::filesystem::create_directories(dir_.path() / folder);
  torvane::SetDataFolder(dir_.path().string());
  main_window_ = platform::memory_window::Create();
  log_edit_ = platform::memory_window::Create();
  // The report store writes reports back on a thread of its own, started with the first change and kept: start it
  // now, so that the threads counted from here are the engine's.
  torvane::SaveResultSummary(torvane::ResultSummaryRecord{999999});
  // A test's first SCOPED_TRACE makes GoogleTest's per-thread state, which on Windows starts a thread of its own that
  // stays: made now, it is not counted as the engine's.
  { SCOPED_TRACE("set-up"); }
  threads_at_start_ = ThreadCount();
}

void EngineTest::TearDown() {
  // No thread of this test may outlive it: the next test has another data folder.
  torvane::StopEngine();
  // At most, not exactly, the baseline: a thread counted at the start may have ended since.
  EXPECT_TRUE(WaitUntil([this] { return ThreadCount() <= threads_at_start_; })) << ThreadCount() << " threads";
  // The table outlives the test, so the handles are cleared before their windows are destroyed.
  torvane::EngineTable().main_window.store(0);
  torvane::EngineTable().log_edit.store(0);
  platform::memory_window::Destroy(main_window_);
  platform::memory_window::Destroy(log_edit_);
  // Every report let go, as at the program's end, so that none of the folder's files is held open when it goes
  // (Windows removes no file that is open).
  EXPECT_EQ(torvane::FlushAllJobReports(true), 1);
  torvane::SetDataFolder("");
}

torvane::AccountRecord EngineTest::MakeAccount(int port, int retry_times, int retry_interval) {
  torvane::AccountRecord account = test::AccountBuilder("Relay")
                                        .Sender("Sender Name", "sender@example.test")
                                        .ReplyTo("reply@example.test")
                                        .Relay("127.0.0.1", port)
                                        .Retries(retry_times, retry_interval);
  EXPECT_EQ(torvane::SaveAccount(account), 1);
  return account;
}

// Every list of a test uses the same file, so a second call replaces the rows the first list
// points to. Rows are written unquoted: a comma inside a value would shift the columns.
int EngineTest::MakeList(const std::vector<std::string>& rows) {
  std::string text = "Email,Name,City\r\n";
  for (const std::string& row : rows) text += row + "\r\n";
  std::string path = dir_ / "recipients.csv";
  WriteFile(path, text);
  torvane::RecipientsListSettings list;
  list.RcptlistName = "People";
  list.TargetFile = path;
  list.Delimiter = ",";
  list.HasHeader = 1;
  list.FieldEmail = "Email";
  list.FieldName = "Name";
  EXPECT_EQ(torvane::SaveRecipientsList(list), 1);
  return list.RcptlistNo;
}

torvane::JobRecord EngineTest::MakeJob(int account_no, int list_no, int threads, const std::string& subject) {
  torvane::JobRecord job;
  job.JobName = "Newsletter";
  job.AccountNo = account_no;
  job.RcptlistNo = list_no;
  job.Threads = threads;
  // Saved before the rest: the message record and the body files' names need job.JobNo, which is
  // not set here.
  EXPECT_EQ(torvane::SaveJob(job), 1);
  torvane::JobMessageRecord message;
  message.JobNo = job.JobNo;
  message.MailType = torvane::kMailHtmlAndText;
  message.Subject = subject;
  message.Charset = "utf-8";
  EXPECT_EQ(torvane::SaveJobMessage(message), 1);
  WriteFile(torvane::JobFilePath(job.JobNo, ".txt"), "Dear (%Name%) of (%City%),\r\nthe news.\r\n");
  WriteFile(torvane::JobFilePath(job.JobNo, ".htm"), "<html><body><p>Dear (%Name%) of (%City%)</p></body></html>");
  return job;
}

bool EngineTest::NoJobThreadLeft() {
  // With 3 threads at the start and the POP3 thread running, a count of 4 passes and 5 does not.
  return WaitUntil([this] { return ThreadCount() - threads_at_start_ <= (torvane::EngineTable().pop3_thread ? 1 : 0); });
}

int EngineTest::JobStatus(int job_no) {
  torvane::JobRecord job;
  return torvane::LoadJob(job_no, &job) ? job.Status : -99;
}

bool EngineTest::JobEnded(int job_no, int status) {
  return WaitUntil([&] {
    // Held for one check at a time and released while WaitUntil sleeps, so the engine can take it
    // in between. A job that ends with another status is waited for until the limit, then gives
    // false.
    std::lock_guard guard(torvane::EngineTable().lock);
    return !torvane::FindRunningJob(torvane::EngineTable(), job_no) && JobStatus(job_no) == status;
  });
}

bool EngineTest::SendToTheEnd(int job_no, bool in_memory) {
  const NoFilesInMemory none(!in_memory);
  // taken() must be the opposite of in_memory; equal values mean the limit could not be set as
  // asked. The object lives until the job has finished.
  if (none.taken() == in_memory) return false;
  return torvane::StartEngine(main_window_, log_edit_) == 1 && torvane::StartJob(job_no) == 1 &&
         JobEnded(job_no, torvane::kJobFinished);
}

std::vector<std::string> EngineTest::WindowMessages() const {
  std::vector<std::string> texts;
  for (const auto& m : platform::memory_window::Messages(main_window_)) {
    char text[32];
    // 32 characters hold the longest text: 8 hex digits, the colon, 20 characters of a 64-bit long
    // and the final null make 30.
    std::snprintf(text, sizeof text, "%X:%ld", m.message, static_cast<long>(m.lparam));
    texts.push_back(text);
  }
  return texts;
}

}  // namespace test
