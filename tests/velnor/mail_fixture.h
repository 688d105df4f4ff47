// Mail records ready for SendMail, and their results, for the delivery tests.
#pragma once

#include <string>
#include <vector>

namespace test {

// A record of type "ready-made file" for the message file, with its recipients (and the sender and HELO name when
// not empty), brought to the Encoded state as EncodeMail leaves it. Returns its handle.
int MakeEncodedMail(const std::string& file, const std::vector<std::string>& recipients,
                    const std::string& sender = {}, const std::string& helo = {});

int MailState(int handle);
// The session log's lines without their time stamps: "TAG: text", or "" for a separator.
std::vector<std::string> LogLines(int handle);
// The log lines of a send that failed before any connection, for the recipient, with the reason (its CR LF left out).
std::vector<std::string> FailedSendLog(const std::string& recipient, const std::string& reason);

struct RecipientResult {
  int delivered;
  std::string text;
  bool operator==(const RecipientResult&) const = default;
};
RecipientResult QueryResult(int handle, const std::string& recipient);

}  // namespace test
