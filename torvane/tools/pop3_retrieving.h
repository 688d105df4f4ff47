// The retrieving test: one mailbox read once, now, on the calling thread (the manager runs it on a thread of its own),
// filing each new message's sender as the background pass does. A session that cannot be had, a login that fails or a
// pass that could not read every message (the server ended the session mid-way) leaves LastRetrieved as it was.
#pragma once

#include "platform/window.h"

#include <string>

namespace torvane {

enum RetrievingOutcome : int {
  kRetrieved = 0,
  kNoSuchMailbox = 1,
  kMailboxBusy = 2,  // the background pass holds the mailbox's session
  kLoginFailed = 3,  // no connection, or the server refused the login
  kIncomplete = 4,   // some messages could not be read; the others were filed
  kTimeNotSaved = 5,  // every message was read and filed, but the new LastRetrieved could not be stored
};

struct RetrievingTestResult {
  int outcome = kNoSuchMailbox;
  int total = 0;  // messages on the server
  int unread = 0;  // of those, the ones whose id or header could not be had
  int subscribe = 0;
  int unsubscribe = 0;
  int bounced = 0;
  std::string list_text = "\r\n";  // "n. sender: subject" per message filed
};

// log_window receives the session's log as it runs. Only a pass that read every message stores the mailbox's new
// LastRetrieved; kTimeNotSaved when that store failed.
RetrievingTestResult RetrieveMailboxNow(int pop3_no, platform::WindowHandle log_window);

// The one-line summary of a result: the totals, or what went wrong.
std::string RetrievingSummary(const RetrievingTestResult& result);

}  // namespace torvane
