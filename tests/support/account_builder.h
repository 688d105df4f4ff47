// A mailing account for a test: named, then given only what the test is about; every other field keeps the default
// of a new record.
//   const torvane::AccountRecord account = test::AccountBuilder("Relay").Sender("Ann", "ann@example.test")
//                                              .Relay("127.0.0.1", port);
//   const int number = test::AccountBuilder("Office").Save();
#pragma once

#include "torvane/core/store/account_file.h"

#include <string>
#include <utility>

namespace test {

class AccountBuilder {
 public:
  explicit AccountBuilder(std::string name) { account_.AccountName = std::move(name); }

  AccountBuilder& Sender(std::string name, std::string address) {
    account_.SenderName = std::move(name);
    return Address(std::move(address));
  }
  AccountBuilder& Address(std::string address) {
    account_.EmailAddress = std::move(address);
    return *this;
  }
  AccountBuilder& ReplyTo(std::string address) {
    account_.ReplyTo = std::move(address);
    return *this;
  }
  AccountBuilder& BouncedTo(std::string address) {
    account_.BouncedTo = std::move(address);
    return *this;
  }
  AccountBuilder& Hello(std::string name) {
    account_.HelloString = std::move(name);
    return *this;
  }
  AccountBuilder& Method(int method) {
    account_.Method = method;
    return *this;
  }
  // Through the relay at server:port, which knows the sender by the mailbox.
  AccountBuilder& Relay(std::string server, int port = 25, std::string mailbox = {}) {
    account_.Method = torvane::kSendThroughRelay;
    account_.SmtpServer = std::move(server);
    account_.SmtpPort = port;
    account_.SmtpMailbox = std::move(mailbox);
    return *this;
  }
  AccountBuilder& Mailbox(std::string mailbox) {
    account_.SmtpMailbox = std::move(mailbox);
    return *this;
  }
  AccountBuilder& Ssl() {
    account_.SSL = 1;
    return *this;
  }
  // Logs in to the relay (AUTH LOGIN).
  AccountBuilder& Login(std::string login, std::string password) {
    account_.ESMTP = 1;
    account_.LoginAcc = std::move(login);
    account_.LoginPwd = std::move(password);
    return *this;
  }
  // Further attempts after a failed delivery, and the minutes before each (a new record's when not given).
  AccountBuilder& Retries(int times) {
    account_.RetryTimes = times;
    return *this;
  }
  AccountBuilder& Retries(int times, int interval_minutes) {
    account_.RetryInterval = interval_minutes;
    return Retries(times);
  }
  AccountBuilder& Threads(int count) {
    account_.MaxConnection = count;
    return *this;
  }
  AccountBuilder& Pause(int number, int interval) {
    account_.PauseNumber = number;
    account_.PauseInterval = interval;
    return *this;
  }

  operator torvane::AccountRecord() const { return account_; }  // NOLINT: a builder stands for its record
  // Stores a copy as a new account: its number, 0 when it could not be stored.
  int Save() const {
    torvane::AccountRecord account = account_;
    return torvane::SaveAccount(account) ? account.AccountNo : 0;
  }

 private:
  torvane::AccountRecord account_;
};

}  // namespace test
