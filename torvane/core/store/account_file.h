// Mailing accounts: one ".acc" ini file per account, named by its number, in the data folder's jobs folder.
#pragma once

#include <string>
#include <vector>

namespace torvane {

enum SendMethod : int {
  kSendDirect = 0,        // straight to each recipient's mail exchanger
  kSendThroughRelay = 1,  // through the account's SMTP relay
};

// One mailing account, section [Account]. A new record and a file that lacks the key differ for three fields:
// RetryInterval (5 new, 0 read), PauseInterval (60 new, 0 read) and ESMTP (0 new, 1 read).
struct AccountRecord {
  int AccountNo = 0;
  std::string AccountName;
  int Method = kSendDirect;
  std::string SenderName;
  std::string EmailAddress;
  std::string ReplyTo;
  std::string BouncedTo;  // sent as Return-Path
  std::string HelloString;
  int RetryTimes = 0;     // further attempts after a failed delivery
  int RetryInterval = 5;  // minutes before a failed address is tried again
  int MaxConnection = 1;  // a new job's thread count
  int PauseNumber = 0;    // kept with the account, not applied
  int PauseInterval = 60;
  std::string SmtpServer;
  std::string SmtpMailbox;
  int SmtpPort = 25;
  int SSL = 0;    // 1: implicit TLS to the relay
  int ESMTP = 0;  // 1: log in to the relay
  std::string LoginAcc;
  std::string LoginPwd;  // plain here, encoded in the file

  bool operator==(const AccountRecord&) const = default;
};

// Gives a record numbered 0 the next number, then writes every [Account] key into the account's file; keys and
// sections the save does not write stay. Returns 1; 0 when no number can be drawn (the store index's counter is
// unusable) or the file cannot be written: the file is then as it was.
int SaveAccount(AccountRecord& account);
// 1 when the account's file exists, filling the record when one is given (a key that is missing or holds no usable
// value reads as its default); 0 for number 0 or a missing file. The record's AccountNo becomes the number asked
// for in every case.
int LoadAccount(int account_no, AccountRecord* account = nullptr);
// The number of accounts, filling the list (cleared first) when one is given: each ".acc" file whose AccountNo
// names an existing account lists that account.
int ListAccounts(std::vector<AccountRecord>* accounts = nullptr);
// Deletes the account's file: true when it is gone afterwards (one already missing counts), false for number 0 or
// a file that stays.
bool DeleteAccount(int account_no);

}  // namespace torvane
