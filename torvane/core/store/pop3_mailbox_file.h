// POP3 mailboxes: one ".pop" ini file per mailbox, named by its number, in the data folder's jobs folder. Beside
// the settings ([Pop3MailBox]) the file keeps the unique ids of messages already filed ([Pop3UIDL]) and the senders
// filed as subscribe requests, unsubscribe requests and possible bounces ([Subscribe], [Unsubscribe],
// [PossibleBounced]: key the bare address, value "[date] [display name] subject").
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvane {

struct Pop3MailboxRecord {
  int Pop3No = 0;
  std::string Pop3Mailbox;  // the mailbox's address, also its name
  std::string Pop3Server;
  int AutoRetrieve = 1;  // 1: the POP3 thread polls it
  int Pop3Port = 110;
  int SSL = 0;  // 1: implicit TLS
  std::string LoginAcc;
  std::string LoginPwd;     // plain here, encoded in the file
  std::string Subscribe;    // subject keyword of subscribe requests
  std::string Unsubscribe;  // subject keyword of unsubscribe requests
  int RemovePart = 1;       // 1: delete subscribe and unsubscribe requests on the server
  int RemoveAll = 0;        // 1: delete every retrieved message on the server
  std::string LastRetrieved;

  bool operator==(const Pop3MailboxRecord&) const = default;
};

// As SaveAccount, LoadAccount and ListAccounts, for ".pop" files and their Pop3No. Saving also makes sure the file
// has the three address sections.
int SavePop3Mailbox(Pop3MailboxRecord& mailbox);
int LoadPop3Mailbox(int pop3_no, Pop3MailboxRecord* mailbox = nullptr);
int ListPop3Mailboxes(std::vector<Pop3MailboxRecord>* mailboxes = nullptr);
// As DeleteAccount: the settings and the filed addresses and ids go together.
bool DeletePop3Mailbox(int pop3_no);

// Kinds of the address sections.
enum ScribeKind : int {
  kScribeUnsubscribe = 0,
  kScribeSubscribe = 1,
  kScribePossibleBounced = -1,
};
// What ClassifyRetrievedMessage did.
enum ClassifyResult : int {
  kFiledUnsubscribe = 0,
  kFiledSubscribe = 1,
  kFiledPossibleBounce = -1,
  kNotFiled = -9,
  kFilingFailed = -10,  // the mailbox file could not be written
};

// 1 when the message with this unique id was filed before (its [Pop3UIDL] value is not empty), and for number 0 or
// an empty id, so that such a message is skipped; else 0.
int IsUidlSeen(int pop3_no, std::string_view uidl);
// Files the id with the current time, and the sender after a blank when one is given. 0 for an empty id, number 0
// or a missing mailbox file, and when the file cannot be written; else 1.
int RememberUidl(int pop3_no, std::string_view uidl, std::string_view sender);
// Deletes the sender's entry (its bare address) from [Subscribe] (kind 1), [Unsubscribe] (0) or, for any other
// kind, [PossibleBounced]. Nothing happens for an empty address or a missing mailbox file.
bool RemoveScribeAddress(int pop3_no, std::string_view address, int kind);
// Files a retrieved message's sender: a subject starting with the mailbox's Unsubscribe keyword (any case) under
// [Unsubscribe], else one starting with its Subscribe keyword under [Subscribe], taking the address out of the other
// of the two; anything else, an empty subject included, under [PossibleBounced]. With a date (even an empty one) the
// entry's value is "[date] [display name] subject", without one the subject alone. Returns the ClassifyResult;
// kNotFiled, writing nothing, when the mailbox does not exist or the sender holds no address; kFilingFailed when the
// mailbox file could not be written. A sender text that lists
// several addresses is filed under its first.
int ClassifyRetrievedMessage(int pop3_no, std::string_view subject, std::string_view sender,
                             std::optional<std::string_view> date);
// The entries of [Subscribe] (kind 1), [Unsubscribe] (0) or [PossibleBounced] (-1) in file order; any other kind
// names no section. The lists that are given are cleared first. Returns the number of entries.
int ReadScribeSection(std::vector<std::string>* addresses, std::vector<std::string>* values, int pop3_no, int kind);

}  // namespace torvane
