// A POP3 mailbox for a test: its address, then only what the test is about; every other field keeps the default of
// a new record.
//   const torvane::Pop3MailboxRecord mailbox = test::Pop3MailboxBuilder("list@example.test").Server("127.0.0.1", port);
#pragma once

#include "torvane/core/store/pop3_mailbox_file.h"

#include <string>
#include <utility>

namespace test {

class Pop3MailboxBuilder {
 public:
  explicit Pop3MailboxBuilder(std::string address) { mailbox_.Pop3Mailbox = std::move(address); }

  Pop3MailboxBuilder& Server(std::string server, int port = 110) {
    mailbox_.Pop3Server = std::move(server);
    mailbox_.Pop3Port = port;
    return *this;
  }
  Pop3MailboxBuilder& Ssl() {
    mailbox_.SSL = 1;
    return *this;
  }
  Pop3MailboxBuilder& Login(std::string login, std::string password) {
    mailbox_.LoginAcc = std::move(login);
    mailbox_.LoginPwd = std::move(password);
    return *this;
  }
  // The subject keywords of subscribe and unsubscribe requests.
  Pop3MailboxBuilder& Keywords(std::string subscribe, std::string unsubscribe = {}) {
    mailbox_.Subscribe = std::move(subscribe);
    mailbox_.Unsubscribe = std::move(unsubscribe);
    return *this;
  }
  // Which retrieved messages are deleted on the server: the requests only, or every one.
  Pop3MailboxBuilder& Removes(bool requests, bool all) {
    mailbox_.RemovePart = requests ? 1 : 0;
    mailbox_.RemoveAll = all ? 1 : 0;
    return *this;
  }
  Pop3MailboxBuilder& NotPolled() {
    mailbox_.AutoRetrieve = 0;
    return *this;
  }
  Pop3MailboxBuilder& LastRetrieved(std::string when) {
    mailbox_.LastRetrieved = std::move(when);
    return *this;
  }

  operator torvane::Pop3MailboxRecord() const { return mailbox_; }  // NOLINT: a builder stands for its record
  // Stores a copy as a new mailbox: its number, 0 when it could not be stored.
  int Save() const {
    torvane::Pop3MailboxRecord mailbox = mailbox_;
    return torvane::SavePop3Mailbox(mailbox) ? mailbox.Pop3No : 0;
  }

 private:
  torvane::Pop3MailboxRecord mailbox_;
};

}  // namespace test
