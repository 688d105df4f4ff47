#include "torvane/core/engine/send_worker.h"

#include "platform/memory_file.h"
#include "platform/text.h"
#include "torvane/core/binding/velnor_binding.h"
#include "torvane/core/engine/job_log.h"
#include "torvane/core/engine/job_pause.h"
#include "torvane/core/engine/personalise.h"
#include "torvane/core/program/log_edit.h"
#include "torvane/core/store/data_folder.h"
#include "torvane/core/store/recipients_list_file.h"
#include "torvane/core/text/address.h"
#include "torvane/core/text/text_format.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <mutex>
#include <optional>
#include <semaphore>
#include <thread>
#include <utility>
#include <vector>

namespace torvane {
namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// What became of one message.
struct Outcome {
  bool sent = false;    // it went to the server, and its results are in the report
  // A stop cut the send off before the server's verdict: no attempt, and the entry stays as it was.
  bool stopped = false;
  int result = 0;       // the result that counts it
  std::string failure;  // a file of this machine that could not be written; "" when none
  std::string unlogged;  // its session log, when the job's log did not take it
};

// A worker's job log, and the room it reads each session log into: one block for all its messages, where a fresh
// 64 KB block each message would come from the top of its heap, be given back when freed and faulted in again. The
// texts a session log becomes keep their room from one message to the next too.
struct WorkerLog {
  WorkerLog(std::string path, bool keep_open, std::string job_tag)
      : file(std::move(path), keep_open), tag(std::move(job_tag)) {}
  LogFile file;
  OutputBuffer room{kSessionLogRoom};
  const std::string tag;  // what marks the job's lines
  std::string tagged;
};

// What a worker fills for each message, kept from one message to the next so that its texts keep their room.
struct MessageRoom {
  ReportRecord record;        // the address's entry before the send
  RecipientEntry recipient;   // and its recipient's columns
  JobMessageRecord message;   // the message made for it
  // The results of the recipients named on the mail.
  std::vector<ReportRecord> results;
  std::vector<int> accepted;
  std::vector<std::string> replies;
  OutputBuffer reply_room{kReplyRoom};
};

// The session log goes to the job's log file and the main window's log pane; without a pane nothing is logged. A log
// file that does not take it leaves the text in outcome.unlogged.
void LogSession(SendEngineTable& table, MailSessionWrapper& mail, WorkerLog& worker_log, Outcome& outcome) {
  platform::WindowHandle edit = table.log_edit.load();
  if (!edit) return;
  const std::optional<std::string_view> read = VelnorSendQueryLog(mail, worker_log.room);
  if (!read) return;
  std::string& log = worker_log.tagged;
  log.clear();
  AppendReplaced(log, *read, "======", worker_log.tag);
  log += "\r\n";
  LogFile& log_file = worker_log.file;
  if (!log_file.Append(log)) {
    if (outcome.failure.empty()) outcome.failure = CannotWrite(log_file.path());
    outcome.unlogged = log;
  }
  AppendToLogEdit(log, kLogEditLimit, edit);
}

// Stores the result of every recipient named on the mail and counts the message in the report's totals by the last
// one, or by SendMail's result without one, unless the run is stopping; returns that result. stored becomes false when
// the results could not be written to disk. The library's verdicts are read first, so that its lock is not taken while
// the report is held, and the entries are loaded and stored in one hold of the report.
int StoreResults(int job_no, MailSessionWrapper& mail, int sent, SlotState run, MessageRoom& room, bool& stored) {
  int last = sent;
  const size_t count = mail.recipients.size();
  std::vector<ReportRecord>& records = room.results;
  records.resize(count);
  room.accepted.resize(count);
  room.replies.resize(count);
  for (size_t i = 0; i < count; ++i) {
    ResetRecord(records[i]);
    records[i].RcptTo = mail.recipients[i];
    room.replies[i].clear();  // what stays when the library is missing
    last = room.accepted[i] = VelnorSendQueryResult(mail, room.replies[i], mail.recipients[i], room.reply_room);
  }
  const std::string now = NowText();
  errno = 0;
  stored = UpdateMessageResults(
               job_no, records,
               [&room, &now](ReportRecord& record, size_t i) {
                 const bool accepted = room.accepted[i] != 0;
                 record.SentResult = accepted ? kResultSent : kResultRetry;
                 record.RetryLeft -= 1;
                 if (!accepted && record.RetryLeft <= 0) record.SentResult = kResultFailed;
                 record.SentTime = now;
                 record.SentError.swap(room.replies[i]);
               },
               last != 0, run) != 0;
  return last;
}

// Whether a send that did not go through was cut off by an engine stop since it began (stops_before: the table's
// count of stops then) rather than refused: the stop ended its network waits, and the server had not said no. A
// message whose end of data the server accepted went through, also when the stop came during QUIT.
bool CutOffByStop(SendEngineTable& table, unsigned stops_before) {
  return table.stops.load() != stops_before ||
         std::atomic_ref<int>(table.library_run_flag).load() == 0;
}

// Deletes the body files named after the address; the worker's files in memory are reused instead.
void RemoveMessageFiles(const JobMessageRecord& message, const MessagePaths* in_memory) {
  if (!in_memory) RemoveRecipientBodies(message);
}

// A place among the few workers whose message's bodies lie in the mail folder at once, held from writing them until
// the message is encoded. The step is work of the processor alone, so a few places keep it busy, and the disk holds a
// few messages' bodies however many workers send and however long their sessions last.
class BodyFilePlace {
 public:
  explicit BodyFilePlace(bool take) : taken_(take) {
    if (taken_) Places().acquire();
  }
  ~BodyFilePlace() {
    if (taken_) Places().release();
  }
  BodyFilePlace(const BodyFilePlace&) = delete;
  BodyFilePlace& operator=(const BodyFilePlace&) = delete;

 private:
  static std::counting_semaphore<>& Places() {
    static std::counting_semaphore<> places(std::clamp<std::ptrdiff_t>(std::thread::hardware_concurrency(), 2, 8));
    return places;
  }
  bool taken_;
};

// Personalises the message for the address, composes it on the mail handle and encodes it; the library keeps the
// encoded message, so no message file is written, and body files in the mail folder are gone again once it is
// encoded. False, with outcome.failure set, when a body or the message could not be written.
bool PrepareEncodedMail(const JobMessageTemplate& shared, const AccountRecord& account, const std::string& address,
                        MessageRoom& room, const MessagePaths* in_memory, MailSessionWrapper& mail, Outcome& outcome) {
  const BodyFilePlace place(in_memory == nullptr);
  JobMessageRecord& message = room.message;
  std::string unwritten;
  errno = 0;  // what a failed write leaves here says why
  if (!PrepareRecipientMessage(shared, message, account, address, &unwritten, in_memory, &room.recipient)) {
    outcome.failure = CannotWrite(unwritten);
    RemoveMessageFiles(message, in_memory);
    return false;
  }
  VelnorCreateMail(mail, message.MailType);
  ComposeMail(account, message, mail);
  AddRecipients(mail, address);
  const int encoded = VelnorEncodeMailToMemory(mail);
  RemoveMessageFiles(message, in_memory);
  // Without the library every call fails alike: the message then fails as the library's calls say.
  if (!encoded && MailBinding().Procedure(VelnorExport::kEncodeMailToMemory)) {
    outcome.failure = CannotWrite("The message to " + address);
    return false;
  }
  return true;
}

// Personalises, composes and sends the job's message to one address and stores its results; the bodies go to the
// worker's files in memory when it has them, else to files named after the address. A message whose files cannot be
// written is not sent, and a send that a stop cut off is no attempt: either way the recipient's entry stays as it was.
// room.recipient: the address's columns, read before.
Outcome SendToAddress(SendEngineTable& table, const JobRecord& job, const AccountRecord& account,
                      const JobMessageTemplate& shared, const std::string& address, const MessagePaths* in_memory,
                      WorkerLog& log, MessageRoom& room, SlotState run) {
  Outcome outcome;
  MailSessionWrapper mail(shared.message.MailType);
  if (!PrepareEncodedMail(shared, account, address, room, in_memory, mail, outcome)) return outcome;
  const unsigned stops_before = table.stops.load();
  const int sent = VelnorSendMail(mail, job.LogDetail, 0);
  if (!sent && CutOffByStop(table, stops_before)) {
    outcome.stopped = true;
    LogSession(table, mail, log, outcome);
    return outcome;
  }
  bool stored = true;
  outcome.sent = true;
  outcome.result = StoreResults(job.JobNo, mail, sent, run, room, stored);
  if (!stored) outcome.failure = CannotWrite(JobFilePath(job.JobNo, ".rpt"));
  LogSession(table, mail, log, outcome);
  return outcome;
}

// A worker's hold on the pending addresses of its run: the address in hand and the claim of the next one. Letting go
// of an address and claiming the next take one hold of the engine lock, which every worker of every job shares.
class AddressClaim {
 public:
  enum Next { kNone, kAddress, kEnd, kWaitForFile };

  AddressClaim(SendEngineTable& table, int job_no, int run_no, const std::atomic<int>& state, bool in_memory)
      : table_(table), job_no_(job_no), run_no_(run_no), state_(state), in_memory_(in_memory) {}

  // The next address when the run goes on; kEnd sets reached_end when the pass ended at the end of the list.
  Next Claim(bool& reached_end) {
    Lock guard(table_.lock);
    return ClaimLocked(reached_end);
  }
  // Lets go of the address in hand unsent; with claim_next, claims the next one in the same hold.
  Next Release(bool claim_next, bool& reached_end) {
    Lock guard(table_.lock);
    table_.in_flight.Remove(sequence_);
    return claim_next ? ClaimLocked(reached_end) : kNone;
  }
  // Counts the message in its run and lets go of its address, then claims the next one when claim_next. counted is
  // false when the run is over. The report's totals counted the message with its results, while the address was
  // still in hand: a tally that finishes the job waits for that.
  Next Count(const Outcome& outcome, bool claim_next, bool& counted, bool& reached_end) {
    Lock guard(table_.lock);
    table_.in_flight.Remove(sequence_);
    RunningJob* run = FindRunningJob(table_, job_no_, run_no_);
    counted = run != nullptr;
    if (!run) return kNone;
    ++(outcome.result ? run->succeeded : run->failed);
    return claim_next ? ClaimLocked(reached_end) : kNone;
  }
  const std::string& address() const { return address_; }

 private:
  Next ClaimLocked(bool& reached_end) {
    // A stop ends the worker at once.
    while (table_.run_flag.load() != 0 && state_.load() != kSlotStopping) {
      RunningJob* run = FindRunningJob(table_, job_no_, run_no_);
      if (!run || run->next_pending >= run->pending.size()) {
        reached_end = run || state_.load() == kRunFinished;
        return kEnd;
      }
      const std::string_view next = run->pending[run->next_pending];
      std::string message_file = in_memory_ ? std::string() : DataFilePath(next, ".eml", job_no_, kMailFolder);
      const InFlightMatch match = table_.in_flight.Find(job_no_, next, message_file);
      // The other address's files are in use: wait for them rather than pass this address over.
      if (match == InFlightMatch::kMessageFile) return kWaitForFile;
      ++run->next_pending;
      // Another worker has it in hand (one of a paused run): that worker stores its result.
      if (match == InFlightMatch::kAddress) continue;
      address_ = next;
      sequence_ = table_.sequence++;
      table_.in_flight.Add(sequence_, job_no_, address_, message_file);
      return kAddress;
    }
    return kEnd;
  }

  SendEngineTable& table_;
  const int job_no_;
  const int run_no_;
  const std::atomic<int>& state_;
  const bool in_memory_;
  std::string address_;
  int sequence_ = 0;
};

// A worker's place in its run's pass over the list, left once: by Leave, or when the worker returns. The last worker
// to leave a pass that one of them ended at the end of the list writes the report out; the others leave it to that
// one, so that the run writes the whole file once at its end rather than once per worker.
class PassPlace {
 public:
  PassPlace(RunPass* pass, int job_no) : pass_(pass), job_no_(job_no) {}
  ~PassPlace() { Leave(false); }
  PassPlace(const PassPlace&) = delete;
  PassPlace& operator=(const PassPlace&) = delete;

  void Leave(bool reached_end) {
    RunPass* pass = std::exchange(pass_, nullptr);
    if (!pass) return;
    if (reached_end) pass->reached_end.store(true);
    if (pass->workers.fetch_sub(1) == 1 && pass->reached_end.load()) FlushJobReport(job_no_, false);
  }

 private:
  RunPass* pass_;
  int job_no_;
};

enum class Wait { kSend, kEnd, kFinished };

// Waits until the coordinator has prepared the report, and takes what the run sends with. kFinished: another worker
// finished the job meanwhile.
Wait WaitForReport(SendEngineTable& table, int job_no, int run_no, const std::atomic<int>& state,
                   std::shared_ptr<const RunMessage>& message) {
  {
    // The coordinator wakes the workers once the run is ready, and taking the run out wakes them too. The slice is
    // only a safety net: each wake-up of many waiting workers costs them the engine lock in turn.
    std::unique_lock guard(table.lock);
    while (state.load() == kSlotLoading && table.run_flag.load() != 0 && FindRunningJob(table, job_no, run_no)) {
      table.run_ready.wait_for(guard, std::chrono::seconds(1));
    }
    if (const RunningJob* run = FindRunningJob(table, job_no, run_no)) message = run->message;
  }
  if (table.run_flag.load() == 0) return Wait::kEnd;
  switch (state.load()) {
    case kSlotReady:
      return Wait::kSend;
    case kRunFinished:
      return Wait::kFinished;
    default:
      return Wait::kEnd;
  }
}

// Marks the job finished when its run has handed out every address and every result is final. While any worker of
// the job, of this run or of a paused earlier one, still has a message in hand, the tally waits: that worker calls
// this again once its result is stored. The run is taken out under the lock; its report is written after.
void FinishWhenFinal(SendEngineTable& table, int job_no) {
  bool finished = false;
  {
    Lock guard(table.lock);
    RunningJob* run = FindRunningJob(table, job_no);
    if (!run || run->state->load() != kSlotReady || run->next_pending < run->pending.size()) return;
    if (table.in_flight.Holds(job_no)) return;
    JobRecord job;
    if (!LoadJob(job_no, &job) || job.Status == kJobFinished) return;
    if (!TallyJobResults(job_no, nullptr, run->state.get())) return;
    run->state->store(kRunFinished);
    job.Status = kJobFinished;
    job.FinishTime = NowText();
    SaveJob(job);
    finished = TakeOutRunningJob(table, job_no);
  }
  if (finished) SettleStoppedJob(table, job_no);
}

}  // namespace

int CheckResultBeforeSend(std::string_view address, ReportRecord& record, int job_no,
                          const AccountRecord* account, RecipientEntry* recipient) {
  ResetRecord(record);
  const int found = recipient ? LoadResultAndRecipient(job_no, address, &record, recipient)
                             : LoadResult(job_no, &record, address);
  if (!found) {
    record = ReportRecord{job_no, std::string(address), -2, 0, "", "result record not existed"};
    SaveResult(record);
    return 0;
  }
  switch (record.SentResult) {
    case kResultSent:
    case kResultFailed:
    case kResultSkippedInMemory:
      return 0;
    default:
      break;
  }
  // An entry that lists several addresses (a report built before such entries were skipped) is never sent: it would
  // go to all of them and stay pending for ever.
  if (!IsSingleMailbox(address)) {
    record.SentResult = kResultFailed;
    record.RetryLeft = 0;
    record.SentError = "Invalid email address";
    SaveResult(record);
    return 0;
  }
  // Pending, or a value that is no result: the tally counts it as pending, so only a send ends it.
  if (record.SentResult != kResultRetry) return 1;
  if (record.RetryLeft <= 0) {
    record.SentResult = kResultFailed;
    record.RetryLeft = 0;
    SaveResult(record);
    return 0;
  }
  AccountRecord loaded;
  if (!account) {
    JobRecord job;
    LoadJob(job_no, &job);
    LoadAccount(job.AccountNo, &loaded);
    account = &loaded;
  }
  const std::time_t due = std::time(nullptr) - static_cast<std::time_t>(account->RetryInterval) * 60;
  return record.SentTime <= TimeText(due) ? 1 : 0;
}

void ComposeMail(const AccountRecord& account, const JobMessageRecord& message, MailSessionWrapper& mail) {
  VelnorSetMessageField(mail, "From", message.From);
  VelnorSetMessageField(mail, "To", message.To);
  VelnorSetMessageField(mail, "Cc", message.Cc);
  VelnorSetMessageField(mail, "Charset", message.Charset);
  VelnorSetMessageField(mail, "Subject", message.Subject);
  for (const std::string& path : message.Attachments) VelnorAttachFile(mail, path);
  for (size_t i = 0; i < message.XFieldNames.size(); ++i) {
    VelnorSetMessageField(mail, message.XFieldNames[i],
                          i < message.XFieldValues.size() ? message.XFieldValues[i] : std::string());
  }
  if (account.Method == kSendThroughRelay) {
    VelnorSetSmtpRelay(mail, account.SmtpServer, account.SmtpMailbox, account.SmtpPort, account.SSL, account.ESMTP,
                       account.LoginAcc, account.LoginPwd);
  } else {
    VelnorSmtpCommand(mail, "MAIL FROM", NormalizeAddress(account.EmailAddress));
  }
  VelnorSetMessageField(mail, "Reply-To", account.ReplyTo);
  if (!account.BouncedTo.empty()) VelnorSetMessageField(mail, "Return-Path", account.BouncedTo);
  if (message.HighPriority) VelnorSetMessageField(mail, "X-Priority", "1");
  if (message.ReadReceipt) VelnorSetMessageField(mail, "Disposition-Notification-To", "");
  if (message.DeliveryReceipt) VelnorSetMessageField(mail, "Return-Receipt-To", "");
  if (message.HtmlFromFile) {
    VelnorImportBodyFromFile(mail, message.MailHtml, 0);
  } else {
    VelnorSetMessageField(mail, "MailBodyHtml", message.MailHtml);
  }
  if (message.TextFromFile) {
    VelnorImportBodyFromFile(mail, message.MailText, 1);
  } else {
    VelnorSetMessageField(mail, "MailBodyText", message.MailText);
  }
}

void JobWorkerLoop(const JobThreadStart& start) {
  SendEngineTable& table = *start.table;
  const int job_no = start.job_no;
  const int run_no = start.run_no;
  const std::atomic<int>& state = *start.state;
  PassPlace place(start.pass.get(), job_no);
  std::shared_ptr<const RunMessage> message;
  const Wait wait = WaitForReport(table, job_no, run_no, state, message);
  if (wait == Wait::kEnd) return;
  // The pass ends at the end of the list, or when another worker finished the job; a stop ends the worker at once.
  bool reached_end = wait == Wait::kFinished;
  if (!reached_end && !message) return;

  if (!reached_end) {
    const JobRecord& job = message->job;
    const AccountRecord& account = message->account;
    const JobMessageTemplate& shared = message->message;
    // The bodies, rewritten for each address, live in memory: the same bytes go out as from files in the mail
    // folder, without making and deleting files there for every message. The library keeps the encoded message
    // itself; a body goes to it as text where it reads the same as from its file, else through a file in memory.
    // Each worker then holds two files in memory and its job's log open beside its connection; with more workers
    // than the process's limit of open files has room for, they write the bodies to the mail folder and open the log
    // for each message.
    constexpr long kFilesPerWorker = 4, kFilesToSpare = 256;
    const bool affordable = platform::OpenFilesAllow(kFilesPerWorker * std::max(job.Threads, 1) + kFilesToSpare);
    const platform::MemoryFile txt(affordable), htm(affordable);
    const MessagePaths memory{std::string(), txt.path(), htm.path(), true};
    const MessagePaths* in_memory = txt.ok() && htm.ok() ? &memory : nullptr;
    WorkerLog log(JobFilePath(job_no, ".log"), in_memory != nullptr, JobLogTag(job.JobNo, job.JobName));
    MessageRoom room;

    AddressClaim claim(table, job_no, run_no, state, in_memory != nullptr);
    AddressClaim::Next next = claim.Claim(reached_end);
    while (next != AddressClaim::kEnd) {
      if (next == AddressClaim::kWaitForFile) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        next = claim.Claim(reached_end);
        continue;
      }
      const std::string& address = claim.address();
      // Checked with the address in hand but without the engine lock: no other worker takes it meanwhile, and the
      // job is not finished while it is in hand.
      // The entry's columns for the message are read in the same hold of the report.
      if (!CheckResultBeforeSend(address, room.record, job_no, &account, &room.recipient)) {
        next = claim.Release(true, reached_end);
        continue;
      }

      Outcome outcome = SendToAddress(table, job, account, shared, address, in_memory, log, room, &state);
      if (outcome.stopped) {
        // Not an attempt: the address stays pending, with its attempts, for the job's next run.
        claim.Release(false, reached_end);
        return;
      }
      if (!outcome.sent) {
        // Nothing went out: the address stays pending for the job's next run.
        claim.Release(false, reached_end);
        PauseForLocalFailure(table, job, run_no, outcome.failure, std::move(outcome.unlogged));
        return;
      }
      // A message whose files could not all be written pauses the job: no next address then.
      bool counted = false;
      next = claim.Count(outcome, outcome.failure.empty(), counted, reached_end);
      if (!counted) {
        if (state.load() == kRunFinished) {
          reached_end = true;
          break;
        }
        // Paused while this message was in hand. A run started since then may be waiting for this result to finish
        // the job; the result itself went into the report after the stop wrote it out.
        FinishWhenFinal(table, job_no);
        bool running = false;
        {
          Lock guard(table.lock);
          running = FindRunningJob(table, job_no) != nullptr;
        }
        FlushJobReport(job_no, !running);
        // The run is over, but a session log the job's log did not take is still written once it can be.
        if (!outcome.unlogged.empty()) {
          PauseForLocalFailure(table, job, run_no, outcome.failure, std::move(outcome.unlogged));
        }
        return;
      }
      PostEngineMessage(table, WM_JOB_MESSAGE_SENT, job_no, 0);
      if (!outcome.failure.empty()) {
        PauseForLocalFailure(table, job, run_no, outcome.failure, std::move(outcome.unlogged));
        return;
      }
    }
  }

  // A worker that reached the end of the list reports it, also when another worker finished the job meanwhile.
  if (!reached_end || table.run_flag.load() == 0) return;
  FinishWhenFinal(table, job_no);
  place.Leave(true);
  SendEngineMessage(table, WM_JOB_WORKER_DONE, job_no, 0);
}

}  // namespace torvane
