#include "torvane/core/engine/pop3_processing.h"

#include "platform/clock.h"
#include "platform/text.h"
#include "platform/thread.h"
#include "torvane/core/binding/header_decoding.h"
#include "torvane/core/binding/pop3_session.h"
#include "torvane/core/program/log_edit.h"
#include "torvane/core/program/settings.h"
#include "torvane/core/store/data_folder.h"
#include "torvane/core/store/pop3_mailbox_file.h"
#include "torvane/core/text/address.h"
#include "torvane/core/text/text_format.h"
#include "platform/text_file.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

namespace torvane {
namespace {

using platform::FormatText;

using std::chrono::milliseconds;

constexpr milliseconds kPause{10};
// Between passes the thread only watches the clock and the run flag: waking a hundred times a second would take CPU
// time from the send workers for nothing.
constexpr milliseconds kIdleTick{100};
constexpr int kUtf8File = 2;  // WriteTextFile's kind for UTF-8
// A pass is bounded whatever the server says: a count beyond what any mailbox holds is not walked (at a message each
// tick, a million takes hours), and a mailbox whose messages fail one after the other is left for the next pass.
constexpr int kMostMessages = 1'000'000;
constexpr int kFailuresInARow = 20;

bool Running(const std::atomic<int>& run_flag) { return run_flag.load() == 1; }

void Pause() { std::this_thread::sleep_for(kPause); }

// The local time as the mailbox log shows it.
std::string LogTime() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  platform::LocalTime(now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%y-%m-%d %H:%M:%S", &local);
  return text;
}

std::string MailboxHeading(const Pop3MailboxRecord& mailbox) {
  return FormatText("[%s] POP3: [%s] %s:%d\r\n", LogTime().c_str(), mailbox.Pop3Mailbox.c_str(),
                    mailbox.Pop3Server.c_str(), mailbox.Pop3Port);
}

void WriteMailboxLog(const Pop3MailboxRecord& mailbox, const std::string& text, platform::WindowHandle log_edit) {
  if (!log_edit) return;
  platform::WriteTextFile(kUtf8File, true, DataFilePath(mailbox.Pop3Mailbox, ".log", mailbox.Pop3No, kLogsFolder),
                          text);
  AppendToLogEdit(text, kLogEditLimit, log_edit);
}

struct PassCounters {
  int subscribe = 0;
  int unsubscribe = 0;
  int bounced = 0;
  int handled = 0;
};

// Files, deletes or remembers one message; one that cannot be read is passed over until the next pass. False when
// the message could not be read (its id, its header).
bool HandleMessage(Pop3SessionWrapper& pop3, const Pop3MailboxRecord& mailbox, int number, PassCounters& counters,
                   std::string& log) {
  const RetrievedMessage message = HandleRetrievedMessage(pop3, mailbox, number);
  if (!message.read) return false;
  if (message.seen) return true;
  if (message.filed == kFiledSubscribe) ++counters.subscribe;
  if (message.filed == kFiledUnsubscribe) ++counters.unsubscribe;
  if (message.filed == kFiledPossibleBounce) ++counters.bounced;
  ++counters.handled;
  log += FormatText("[%s] POP3: %s (%s)\r\n", LogTime().c_str(), SenderAddress(message.from).c_str(),
                    message.subject.c_str());
  return true;
}

// Reads one mailbox. False when it could not be started or connected.
bool RetrieveMailbox(const Pop3MailboxRecord& mailbox, const std::atomic<int>& run_flag,
                     platform::WindowHandle log_edit, int& handled) {
  Pop3SessionWrapper pop3;
  if (!VelnorPop3Start(mailbox.Pop3Mailbox, pop3, 0)) return false;
  if (!VelnorPop3CONNECT(pop3, mailbox.Pop3Server, mailbox.Pop3Port, mailbox.SSL, mailbox.LoginAcc,
                         mailbox.LoginPwd)) {
    // Say so: a wrong password or a dead server would otherwise go unnoticed for good.
    WriteMailboxLog(mailbox,
                    MailboxHeading(mailbox) + FormatText("[%s] POP3: Connect failed\r\n\r\n", LogTime().c_str()),
                    log_edit);
    return false;
  }
  const int count = VelnorPop3STAT(pop3);
  std::string log = MailboxHeading(mailbox);
  PassCounters counters;
  if (count > kMostMessages) {
    log += FormatText("[%s] POP3: %d messages are more than a mailbox holds: none read\r\n", LogTime().c_str(), count);
  }
  int failures = 0;
  int unread = count <= kMostMessages ? count : 1;
  for (int number = 1; number <= count && count <= kMostMessages && Running(run_flag); ++number) {
    const bool read = HandleMessage(pop3, mailbox, number, counters, log);
    failures = read ? 0 : failures + 1;
    if (read) --unread;
    Pause();
    if (failures == kFailuresInARow) {
      log += FormatText("[%s] POP3: %d messages in a row could not be read: the rest waits for the next pass\r\n",
                        LogTime().c_str(), failures);
      break;
    }
  }
  VelnorPop3QUIT(pop3);

  // Only a mailbox read through gets a new time: it says when it last was. Reload before saving so that edits made
  // during the pass are kept and a mailbox deleted meanwhile stays deleted.
  Pop3MailboxRecord stored;
  if (unread == 0 && LoadPop3Mailbox(mailbox.Pop3No, &stored)) {
    stored.LastRetrieved = NowText();
    // Said in the log: the mailbox would otherwise look as if never read through.
    if (!SavePop3Mailbox(stored)) {
      log += FormatText("[%s] POP3: Last Retrieved could not be saved\r\n", LogTime().c_str());
    }
  }
  log += FormatText("[%s] POP3: Total=%d, Subscribe=%d, Unsubscribe=%d, PossibleBounced=%d\r\n\r\n", LogTime().c_str(),
                    count, counters.subscribe, counters.unsubscribe, counters.bounced);
  WriteMailboxLog(mailbox, log, log_edit);
  handled += counters.handled;
  return true;
}

}  // namespace

RetrievedMessage HandleRetrievedMessage(Pop3SessionWrapper& pop3, const Pop3MailboxRecord& mailbox, int number) {
  RetrievedMessage message;
  const std::string uid = VelnorPop3UIDL(pop3, number);
  if (uid.empty()) return message;  // as a message already seen: nothing is filed
  if (IsUidlSeen(mailbox.Pop3No, uid)) {
    message.read = message.seen = true;
    return message;
  }
  const std::string header = VelnorPop3TOP(pop3, number);
  if (header.empty()) return message;
  HeaderDecoderWrapper decoder;
  if (!VelnorDecodeHeader(decoder, header)) return message;
  message.read = true;
  message.subject = VelnorDecodeGetField(decoder, "Subject");
  message.from = VelnorDecodeGetField(decoder, "From");
  const std::string date = VelnorDecodeGetField(decoder, "Date");

  // The whole From text: filing takes the bare address from it itself, and the sender's name, which a job's report
  // gives a subscribed address, would be lost with the bare address alone.
  message.filed = ClassifyRetrievedMessage(mailbox.Pop3No, message.subject, message.from, date);
  if (message.filed == kFilingFailed) {
    // Neither deleted nor remembered: the request stays on the server for the next pass to file.
    message.read = false;
    return message;
  }
  const bool request = message.filed == kFiledSubscribe || message.filed == kFiledUnsubscribe;
  if (mailbox.RemoveAll || (request && mailbox.RemovePart)) {
    VelnorPop3DELE(pop3, number);  // takes effect at QUIT; a deleted message's id is not kept
  } else {
    RememberUidl(mailbox.Pop3No, uid, SenderAddress(message.from));
  }
  return message;
}

Pop3PassTotals RetrieveAllMailboxes(const std::atomic<int>& run_flag, platform::WindowHandle log_edit) {
  Pop3PassTotals totals;
  std::vector<Pop3MailboxRecord> mailboxes;
  ListPop3Mailboxes(&mailboxes);
  for (const Pop3MailboxRecord& mailbox : mailboxes) {
    if (!Running(run_flag)) break;
    if (mailbox.Pop3Server.empty() || !mailbox.AutoRetrieve) {
      Pause();
      continue;
    }
    if (RetrieveMailbox(mailbox, run_flag, log_edit, totals.messages_filed)) {
      ++totals.mailboxes_read;
    } else {
      Pause();
    }
  }
  return totals;
}

void Pop3TimerThread(const Pop3ThreadStart& start) {
  const int interval = ReadSetting(kSettingPop3Interval);
  const std::atomic<int>& run_flag = *start.run_flag;
  bool first = true;
  auto last_pass = std::chrono::steady_clock::now();
  while (Running(run_flag)) {
    const auto waited = std::chrono::steady_clock::now() - last_pass;
    if (first || (interval >= 0 && waited >= std::chrono::minutes(interval))) {
      first = false;
      RetrieveAllMailboxes(run_flag, start.log_edit);
      last_pass = std::chrono::steady_clock::now();
    }
    std::this_thread::sleep_for(kIdleTick);  // short sleeps: the thread ends within a tick of the flag being cleared
  }
  if (start.on_exit) start.on_exit();
}

bool StartPop3Thread(Pop3ThreadStart start) {
  if (!start.run_flag) return false;
  return platform::StartThread([start = std::move(start)] { Pop3TimerThread(start); });
}

}  // namespace torvane
