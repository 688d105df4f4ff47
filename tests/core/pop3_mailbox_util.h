// What the POP3 processing tests share: request messages as mail clients send them, a stored mailbox on a local
// server, its filed senders, and the wait for a pass of the POP3 thread.
#pragma once

#include "torvane/core/store/pop3_mailbox_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace test {

inline constexpr char kRequestDate[] = "Mon, 15 Jan 2024 10:20:30 +0000";

// A message with these From and Subject texts (sent as they are, encoded words included); no Date field when the
// date is empty.
inline std::string RequestMail(const std::string& from, const std::string& subject,
                               const std::string& date = kRequestDate) {
  std::string mail = "From: " + from + "\r\nTo: list@example.test\r\nSubject: " + subject + "\r\n";
  if (!date.empty()) mail += "Date: " + date + "\r\n";
  return mail + "\r\nbody\r\n";
}

// Stores a mailbox on the POP3 server at 127.0.0.1:port, logging in with its address, with the keywords "subscribe"
// and "unsubscribe". Returns its number.
inline int StoreMailbox(const std::string& address, int port, int remove_part, int remove_all,
                        const std::string& password = "secret", int auto_retrieve = 1) {
  torvane::Pop3MailboxRecord mailbox;
  mailbox.Pop3Mailbox = address;
  mailbox.Pop3Server = "127.0.0.1";
  mailbox.Pop3Port = port;
  mailbox.LoginAcc = address;
  mailbox.LoginPwd = password;
  mailbox.Subscribe = "subscribe";
  mailbox.Unsubscribe = "unsubscribe";
  mailbox.RemovePart = remove_part;
  mailbox.RemoveAll = remove_all;
  mailbox.AutoRetrieve = auto_retrieve;
  EXPECT_EQ(torvane::SavePop3Mailbox(mailbox), 1);
  return mailbox.Pop3No;
}

// One address section of the mailbox: bare address -> "[date] [name] subject".
inline std::map<std::string, std::string> ScribeEntries(int number, int kind) {
  std::vector<std::string> addresses, values;
  torvane::ReadScribeSection(&addresses, &values, number, kind);
  std::map<std::string, std::string> entries;
  for (size_t i = 0; i < addresses.size(); ++i) entries[addresses[i]] = values[i];
  return entries;
}

// Waits up to ten seconds for a pass over the mailbox to end (its LastRetrieved is set); false when none did.
inline bool WaitForPass(int number) {
  torvane::Pop3MailboxRecord stored;
  for (int tries = 0; tries < 1000; ++tries) {
    if (torvane::LoadPop3Mailbox(number, &stored) && !stored.LastRetrieved.empty()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace test
