/*
 * Reads one POP3 mailbox from start to finish in a single blocking call and words the outcome as
 * one line of text. The record is loaded first, then a session is started, connected, counted and
 * read message by message; once the start has succeeded, both the failed login and the full pass
 * end it with VelnorPop3QUIT. An early return carries what is known so far in the result, which
 * RetrievingSummary words without touching the mailbox.
 */
#include "torvane/tools/pop3_retrieving.h"

#include "torvane/core/binding/pop3_session.h"
#include "torvane/core/engine/pop3_processing.h"
#include "torvane/core/store/pop3_mailbox_file.h"
#include "torvane/core/text/text_format.h"

#include <cstdio>

namespace torvane {

RetrievingTestResult RetrieveMailboxNow(int pop3_no, platform::WindowHandle log_window) {
  RetrievingTestResult result;
  Pop3MailboxRecord mailbox;
  // The result starts out as kNoSuchMailbox, so it can be returned here as it is.
  if (!LoadPop3Mailbox(pop3_no, &mailbox)) return result;
  Pop3SessionWrapper pop3;
  if (!VelnorPop3Start(mailbox.Pop3Mailbox, pop3, log_window)) {
    result.outcome = kMailboxBusy;
    return result;
  }
  if (!VelnorPop3CONNECT(pop3, mailbox.Pop3Server, mailbox.Pop3Port, mailbox.SSL, mailbox.LoginAcc,
                         mailbox.LoginPwd)) {
    VelnorPop3QUIT(pop3);
    result.outcome = kLoginFailed;
    return result;
  }
  result.total = VelnorPop3STAT(pop3);
  int line = 0;
  // POP3 numbers messages from 1. An empty mailbox skips the loop, leaves unread at 0 and so
  // counts as kRetrieved.
  for (int number = 1; number <= result.total; ++number) {
    const RetrievedMessage message = HandleRetrievedMessage(pop3, mailbox, number);
    if (!message.read) ++result.unread;
    // A message seen before counts in total only.
    if (message.read && !message.seen) {
      if (message.filed == kFiledSubscribe) ++result.subscribe;
      if (message.filed == kFiledUnsubscribe) ++result.unsubscribe;
      if (message.filed == kFiledPossibleBounce) ++result.bounced;
      char number_text[16];
      // The number counts listed lines, not places on the server: if messages 1 to 3 were seen
      // before and 4 is new, its line starts with "1. ".
      std::snprintf(number_text, sizeof number_text, "%d. ", ++line);
      result.list_text += number_text + message.from + ": " + message.subject + "\r\n";
    }
  }
  VelnorPop3QUIT(pop3);
  // A session dropped mid-way leaves every later message unread: the mailbox was not read through, and its time says
  // when it last was.
  result.outcome = result.unread == 0 ? kRetrieved : kIncomplete;
  if (result.outcome != kRetrieved) return result;

  // Reloaded so that an edit made meanwhile is kept.
  Pop3MailboxRecord stored;
  // When the mailbox was deleted meanwhile there is no time to store, and the outcome stays
  // kRetrieved.
  if (LoadPop3Mailbox(pop3_no, &stored)) {
    stored.LastRetrieved = NowText();
    if (!SavePop3Mailbox(stored)) result.outcome = kTimeNotSaved;
  }
  return result;
}

std::string RetrievingSummary(const RetrievingTestResult& result) {
  // The longest text, for kIncomplete, has about 160 fixed characters and five numbers of at most
  // 11 each, so 256 is enough.
  char text[256];
  switch (result.outcome) {
    case kRetrieved:
      std::snprintf(text, sizeof text, "Total=%d, Subscribe=%d, Unsubscribe=%d, PossibleBounced=%d", result.total,
                    result.subscribe, result.unsubscribe, result.bounced);
      return text;
    case kIncomplete:
      std::snprintf(text, sizeof text,
                    "Failed: %d of %d messages could not be read (the log below tells why); from the others "
                    "Subscribe=%d, Unsubscribe=%d, PossibleBounced=%d. Last Retrieved was not changed.",
                    result.unread, result.total, result.subscribe, result.unsubscribe, result.bounced);
      return text;
    case kTimeNotSaved:
      std::snprintf(text, sizeof text,
                    "Failed: Last Retrieved could not be saved. Total=%d, Subscribe=%d, Unsubscribe=%d, "
                    "PossibleBounced=%d",
                    result.total, result.subscribe, result.unsubscribe, result.bounced);
      return text;
    case kMailboxBusy:
      return "Failed: the mailbox is being read by the background retrieval; try again in a moment.";
    case kLoginFailed:
      return "Failed: could not connect to the server or log in; the log below tells why. Nothing was changed.";
    default:
      return "Failed: the mailbox no longer exists.";
  }
}

}  // namespace torvane
