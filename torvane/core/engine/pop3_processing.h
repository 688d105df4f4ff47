// The POP3 thread: while the engine runs it reads every mailbox marked for automatic retrieval, files each new
// message's sender by the subject as a subscribe request, an unsubscribe request or a possible bounce, deletes or
// remembers the message on the server, and logs each pass to the mailbox's log file and the main window's log pane.
#pragma once

#include "platform/window.h"
#include "torvane/core/store/pop3_mailbox_file.h"

#include <atomic>
#include <functional>
#include <string>

namespace torvane {

struct Pop3ThreadStart {
  // 1 while the engine runs; the thread ends soon after it becomes 0. Must outlive the thread.
  const std::atomic<int>* run_flag = nullptr;
  // The main window's log pane; without it passes log nothing.
  platform::WindowHandle log_edit = 0;
  // Called last on the thread, when it ends.
  std::function<void()> on_exit;
};

// What one pass did over all mailboxes.
struct Pop3PassTotals {
  int mailboxes_read = 0;  // mailboxes connected and read
  int messages_filed = 0;  // new messages handled (filed, deleted or remembered)
};

struct Pop3SessionWrapper;

// What handling one retrieved message did.
struct RetrievedMessage {
  bool read = false;      // its id and header could be read, and a new sender was filed
  bool seen = false;      // filed in an earlier pass: nothing was done
  int filed = kNotFiled;  // how its sender was filed (ClassifyResult)
  std::string from;       // the decoded From and Subject
  std::string subject;
};

// Files the sender of message number of the session by its subject, then deletes the message on the server or
// remembers its id, as the mailbox says. A message already filed, or one whose id or header cannot be read, is left.
RetrievedMessage HandleRetrievedMessage(Pop3SessionWrapper& pop3, const Pop3MailboxRecord& mailbox, int number);

// One pass over every mailbox, in number order, while the run flag is 1. A mailbox whose count no mailbox has is not
// walked, and one is left after a run of messages that cannot be read, so that the pass always reaches the next.
Pop3PassTotals RetrieveAllMailboxes(const std::atomic<int>& run_flag, platform::WindowHandle log_edit);

// The thread's routine: a pass at once, then one every POP3Interval minutes (read once at the start) until the run
// flag is 0. A negative interval runs the first pass only.
void Pop3TimerThread(const Pop3ThreadStart& start);

// Starts the POP3 thread (platform::StartThread); false when it could not be started.
bool StartPop3Thread(Pop3ThreadStart start);

}  // namespace torvane
