/*
 * Checks the mail table and the exported calls that fill, query and clear its records. Tests act
 * through the exports and then look at the record itself through small helpers that take the
 * table's lock. Some set a state by hand to imitate running work, because clearing a busy record
 * is put off until a later lookup. Handles are expected to be consecutive, so no other thread may
 * create mails during those tests.
 */
#include "velnor/address.h"
#include "velnor/mail_record.h"
#include "velnor/velnor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace velnor;

namespace {

// Sets a record's state as EncodeMail or SendMail do while they work.
void SetState(int handle, int state) {
  // The handle must still have a record, as the pointer found is used without a null check.
  MailTable& table = GetMailTable();
  std::lock_guard guard(table.lock);
  MailRecordAt(FindMailRecord(handle))->state = state;
}

// Asks only for the position, which leaves a cleared record in place. The exports can free such a
// record when they look it up, so they could not be used to see whether it is still there.
bool Held(int handle) {
  MailTable& table = GetMailTable();
  std::lock_guard guard(table.lock);
  return table.Position(handle) >= 0;
}

// Copies under the lock, so a test can examine the fields after the lock is released. An unknown
// handle gives a default record with empty strings.
MailRecord Copy(int handle) {
  MailTable& table = GetMailTable();
  std::lock_guard guard(table.lock);
  MailRecord* r = MailRecordAt(FindMailRecord(handle));
  return r ? *r : MailRecord{};
}

}  // namespace

TEST(MailTable, HandlesGrowAndAreNeverReused) {
  int first = CreateMail(0, 0);
  ASSERT_GT(first, 0);
  std::vector<int> handles{first};
  for (int i = 0; i < 9; ++i) handles.push_back(CreateMail(0, 1));
  for (int i = 0; i < 10; ++i) EXPECT_EQ(handles[i], first + i);
  for (int h : handles) ClearMail(h);
  // All ten records are gone by now, yet numbering goes on from the last handle instead of
  // starting over.
  EXPECT_EQ(CreateMail(0, 0), first + 10);
  // A handle the table does not hold creates a new record, not that number.
  int next = CreateMail(first + 1000, 1);
  EXPECT_EQ(next, first + 11);
  // A handle that is held is reused: the same number comes back and the record takes the new type.
  EXPECT_EQ(CreateMail(next, 2), next);
  EXPECT_EQ(Copy(next).fields.type, 2);
}

TEST(MailTable, EachHandleFindsItsOwnRecordAfterClearsBetween) {
  std::vector<int> handles;
  for (int type = 0; type < 7; ++type) handles.push_back(CreateMail(0, type));
  // Takes out the first, a middle and the last record, the places where a search by position would
  // most likely go wrong.
  for (int i : {0, 3, 6}) ClearMail(handles[i]);
  for (int type = 0; type < 7; ++type) {
    const bool cleared = type == 0 || type == 3 || type == 6;
    EXPECT_EQ(Held(handles[type]), !cleared) << type;
    if (!cleared) {
      EXPECT_EQ(Copy(handles[type]).fields.type, type);
    }
  }
  EXPECT_FALSE(Held(handles.back() + 1000));
  for (int i : {1, 2, 4, 5}) ClearMail(handles[i]);
}

// Records come and go as a pool of workers makes them: cleared out of order while new ones are made, so that the
// places of cleared records are taken out again and again. Every handle keeps finding its own record.
TEST(MailTable, RecordsKeepTheirHandlesWhileOthersComeAndGo) {
  std::vector<int> live, cleared;
  // Each subject is its record's own handle number, so a lookup that lands on a neighbour shows as
  // a wrong subject.
  auto check = [&] {
    for (int h : live) {
      EXPECT_EQ(Copy(h).fields.subject, std::to_string(h)) << h;
    }
    for (int h : cleared) EXPECT_FALSE(Held(h)) << h;
  };
  for (int round = 0; round < 300; ++round) {
    // Up to 24 held; the one cleared is picked by a fixed stride, so the order is neither first nor last made.
    while (live.size() < 24) {
      const int h = CreateMail(0, 1);
      SetMessageField(h, "Subject", std::to_string(h).c_str());
      live.push_back(h);
    }
    for (int n = 0; n < 1 + round % 5; ++n) {
      // The list shrinks with each clear and so does the modulus. In round 3 four records go, from
      // places 21, 9, 21 and 12 of lists of 24, 23, 22 and 21.
      const size_t pick = static_cast<size_t>(round * 7 + n * 11) % live.size();
      ClearMail(live[pick]);
      cleared.push_back(live[pick]);
      live.erase(live.begin() + static_cast<std::ptrdiff_t>(pick));
    }
    // The check walks all handles cleared so far, about 900 by the end, so it runs only every 50th
    // round.
    if (round % 50 == 0) check();
  }
  check();
  for (int h : live) ClearMail(h);
}

TEST(MailTable, BusyRecordSurvivesClearUntilItsNextLookup) {
  for (int busy : {kMailEncoding, kMailSending}) {
    int h = CreateMail(0, 1);
    SmtpCommand(h, "RCPT TO", "a@example.test");
    SetState(h, busy);
    // Answers 1 although the record stays: the clear is only noted while work is running.
    EXPECT_EQ(ClearMail(h), 1);
    EXPECT_TRUE(Held(h));
    EXPECT_EQ(Copy(h).state, busy) << "still usable by the running work";
    // The lookup inside SetState still sees the busy state, so it frees nothing. The query below
    // is the first lookup after the work has ended.
    SetState(h, busy == kMailEncoding ? kMailEncoded : kMailSent);
    char buffer[16] = "untouched";
    EXPECT_EQ(SendQueryResult(h, "a@example.test", buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "untouched");
    EXPECT_FALSE(Held(h)) << "the lookup after the work freed it";
  }
}

TEST(MailTable, IdleRecordIsFreedAtOnce) {
  for (int idle : {kMailNew, kMailEncoded, kMailSent}) {
    int h = CreateMail(0, 0);
    SetState(h, idle);
    EXPECT_EQ(ClearMail(h), 1);
    EXPECT_FALSE(Held(h));
  }
  // Clearing a handle that was never given out also answers 1, so the result does not tell whether
  // there was a record.
  EXPECT_EQ(ClearMail(0), 1);
  EXPECT_EQ(ClearMail(-5), 1);
}

TEST(MailTable, LookupOfOneHandleNeverFreesAnother) {
  int a = CreateMail(0, 0), b = CreateMail(0, 0);
  SetState(a, kMailSending);
  ClearMail(a);
  SetState(a, kMailSent);
  // At this point a is cleared and finished but not yet looked up again. Working on b must leave
  // it alone; only the call on a itself, below, frees it and answers 0.
  EXPECT_EQ(AttachFile(b, "x"), 1);
  EXPECT_TRUE(Held(a));
  EXPECT_EQ(AttachFile(a, "x"), 0);
  EXPECT_FALSE(Held(a));
  ClearMail(b);
}

TEST(MailExports, HandleRuleForEveryExport) {
  int gone = CreateMail(0, 0);
  ClearMail(gone);
  // Zero, a negative number, a cleared handle and one not yet given out are all treated alike: 0
  // from each call but ClearMail, and buffers left as they were.
  for (int h : {0, -1, gone, 999999}) {
    char buffer[8] = "keep";
    EXPECT_EQ(ImportBodyFromFile(h, "/x", 0), 0);
    EXPECT_EQ(SetMailFile(h, "/x"), 0);
    EXPECT_EQ(SetMessageField(h, "Subject", "x"), 0);
    EXPECT_EQ(AttachFile(h, "/x"), 0);
    EXPECT_EQ(SmtpCommand(h, "HELO", "x"), 0);
    EXPECT_EQ(SetSmtpRelay(h, "h", "m", 25, 0, 0, "u", "p"), 0);
    EXPECT_EQ(SendQueryLog(h, buffer, sizeof buffer), 0);
    EXPECT_EQ(SendQueryResult(h, "a@b.c", buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "keep");
    EXPECT_EQ(ClearMail(h), 1);
  }
}

TEST(MailExports, ImportBodyFollowsTheType) {
  // Kind 0 is the HTML body and kind 1 the text body. Type 0 takes only HTML, type 1 only text,
  // types 2 and 3 take both, and other kinds are refused.
  struct Case {
    int type, kind, result;
  } cases[] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {1, 1, 1}, {2, 0, 1}, {2, 1, 1},
               {3, 0, 1}, {3, 1, 1}, {2, 2, 0}, {2, -1, 0}};
  for (const Case& c : cases) {
    int h = CreateMail(0, c.type);
    EXPECT_EQ(ImportBodyFromFile(h, "/body", c.kind), c.result) << c.type << "/" << c.kind;
    MailRecord r = Copy(h);
    // A refused import must leave both paths empty, not just answer 0.
    EXPECT_EQ(r.fields.html_body_file, c.result && c.kind == 0 ? "/body" : "");
    EXPECT_EQ(r.fields.text_body_file, c.result && c.kind == 1 ? "/body" : "");
    ClearMail(h);
  }
}

TEST(MailExports, SetMailFileSetsTypeAndPathButNotState) {
  int h = CreateMail(0, 0);
  // The answer is 0 even though the path is stored, the same as for an unknown handle, so callers
  // cannot tell the two apart.
  EXPECT_EQ(SetMailFile(h, "/ready.eml"), 0);
  MailRecord r = Copy(h);
  EXPECT_EQ(r.fields.type, kMailFile);
  EXPECT_EQ(r.message_file, "/ready.eml");
  EXPECT_EQ(r.state, kMailNew);
  SetMailFile(h, nullptr);
  EXPECT_EQ(Copy(h).message_file, "");
  ClearMail(h);
}

TEST(MailExports, MessageFieldsAndCustomHeaders) {
  int h = CreateMail(0, 2);
  // Pairs each field name with the member it fills. The mixed capitals show that case does not
  // matter, and the second value must replace the first.
  const std::pair<const char*, std::string MailFields::*> known[] = {
      {"charset", &MailFields::charset},       {"SUBJECT", &MailFields::subject},
      {"From", &MailFields::from},             {"to", &MailFields::to},
      {"CC", &MailFields::cc},                 {"reply-to", &MailFields::reply_to},
      {"MailBodyText", &MailFields::text_body}, {"mailbodyhtml", &MailFields::html_body}};
  for (auto [name, field] : known) {
    SetMessageField(h, name, "first");
    EXPECT_EQ(SetMessageField(h, name, "second"), 1);
    EXPECT_EQ(Copy(h).fields.*field, "second") << name;
  }
  // An empty name is accepted but stores nothing, which the exact list of custom names below
  // confirms.
  EXPECT_EQ(SetMessageField(h, "", "ignored"), 1);
  SetMessageField(h, "X-Mailer", "a");
  SetMessageField(h, "X-Mailer", "b");
  MailRecord r = Copy(h);
  // Unlike the known fields, repeated custom headers are all kept in the order given. Names and
  // values are two lists that match by position.
  EXPECT_EQ(r.fields.custom_names, (std::vector<std::string>{"X-Mailer", "X-Mailer"}));
  EXPECT_EQ(r.fields.custom_values, (std::vector<std::string>{"a", "b"}));
  ClearMail(h);
}

TEST(MailExports, ReceiptHeadersDefaultToTheSender) {
  int h = CreateMail(0, 1);
  SetMessageField(h, "From", "\"Me\" <me@example.test>");
  // An empty value is filled in during the call: the From address while no MAIL FROM is set, the
  // MAIL FROM address once there is one. Setting MAIL FROM later does not change the first header.
  SetMessageField(h, "Disposition-Notification-To", "");
  SmtpCommand(h, "MAIL FROM", "bounce@example.test");
  SetMessageField(h, "Return-Receipt-To", "");
  SetMessageField(h, "Return-Receipt-To", "given@example.test");
  MailRecord r = Copy(h);
  EXPECT_EQ(r.fields.custom_values,
            (std::vector<std::string>{"me@example.test", "bounce@example.test", "given@example.test"}));
  ClearMail(h);
}

TEST(MailExports, SmtpCommandVerbs) {
  int h = CreateMail(0, 1);
  // Verbs are matched without regard to capitals or outer blanks, and the two-word ones also
  // without their inner space.
  EXPECT_EQ(SmtpCommand(h, " ehlo ", "client.test"), 1);
  EXPECT_EQ(SmtpCommand(h, "MailFrom", "from@example.test"), 1);
  EXPECT_EQ(SmtpCommand(h, "rcpt to", "\"Name\" <To@Example.test>"), 1);
  EXPECT_EQ(SmtpCommand(h, "RCPTTO", "to@example.TEST"), 0) << "same address in other capitals";
  EXPECT_EQ(SmtpCommand(h, "RCPT TO", "no address"), 0);
  EXPECT_EQ(SmtpCommand(h, "DATA", "x"), 0);
  MailRecord r = Copy(h);
  EXPECT_EQ(r.session.helo_name, "client.test");
  EXPECT_EQ(r.session.sender, "from@example.test");
  // The address keeps its capitals but loses the display name. Refused calls add nothing, so the
  // three recipient lists stay the same length.
  EXPECT_EQ(r.session.recipients, std::vector<std::string>{"To@Example.test"});
  EXPECT_EQ(r.session.recipient_statuses, std::vector<int>{0});
  EXPECT_EQ(r.session.recipient_replies, std::vector<std::string>{""});
  ClearMail(h);
}

TEST(MailExports, RelayCredentialsAreCutToTheirFields) {
  int h = CreateMail(0, 1);
  std::string user(300, 'u'), password(200, 'p');
  EXPECT_EQ(SetSmtpRelay(h, "relay.test", "box@relay.test", 465, 1, 1, user.c_str(), password.c_str()), 1);
  MailRecord r = Copy(h);
  // Overlong values are shortened without an error: 300 characters become 254 for the user and 200
  // become 127 for the password.
  EXPECT_EQ(r.session.user, user.substr(0, 254));
  EXPECT_EQ(r.session.password, password.substr(0, 127));
  EXPECT_EQ(r.session.port, 465);
  EXPECT_EQ(r.session.relay_host, "relay.test");
  // A null host empties the stored one, whereas an empty user or a null password leaves the
  // earlier value in place.
  SetSmtpRelay(h, nullptr, "box", 25, 0, 0, "", nullptr);
  r = Copy(h);
  EXPECT_EQ(r.session.relay_host, "");
  EXPECT_EQ(r.session.user, user.substr(0, 254)) << "empty user keeps the earlier one";
  EXPECT_EQ(r.session.password, password.substr(0, 127));
  ClearMail(h);
}

TEST(MailExports, QueryResultAndLogCopyIntoTheBuffer) {
  int h = CreateMail(0, 1);
  SmtpCommand(h, "RCPT TO", "a@example.test");
  SmtpCommand(h, "RCPT TO", "b@example.test");
  {
    MailTable& table = GetMailTable();
    std::lock_guard guard(table.lock);
    // Imitates a send that reached one of two recipients. Statuses and replies go by the
    // recipient's position, so a comes first and b second.
    SmtpSession& s = MailRecordAt(FindMailRecord(h))->session;
    s.delivered = 1;
    s.recipient_statuses = {1, 0};
    s.recipient_replies = {"250 OK", ""};
    s.result = "Some recipients failed.";
    s.log = "0123456789";
  }
  char buffer[64];
  EXPECT_EQ(SendQueryResult(h, "A@example.test", buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "250 OK");
  EXPECT_EQ(SendQueryResult(h, "b@example.test", buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "Some recipients failed.") << "no reply of its own: the overall result";
  EXPECT_EQ(SendQueryResult(h, "", buffer, sizeof buffer), 0);
  EXPECT_EQ(SendQueryResult(h, nullptr, buffer, sizeof buffer), 0);
  // An unknown recipient gives 0 just as an undelivered one does.
  EXPECT_EQ(SendQueryResult(h, "c@example.test", buffer, sizeof buffer), 0);

  struct Case {
    int size;
    // The size includes the closing NUL: 11 holds all ten digits, 10 holds nine, and 1 only the
    // empty text. With 0 or less nothing is written, though the call still answers 1.
    const char* expected;  // null: buffer untouched
  } cases[] = {{64, "0123456789"}, {11, "0123456789"}, {10, "012345678"}, {2, "0"}, {1, ""}, {0, nullptr}, {-3, nullptr}};
  for (const Case& c : cases) {
    char out[64] = "untouched";
    EXPECT_EQ(SendQueryLog(h, out, c.size), 1);
    EXPECT_STREQ(out, c.expected ? c.expected : "untouched") << c.size;
  }
  EXPECT_EQ(SendQueryLog(h, nullptr, 10), 1);
  ClearMail(h);
}

TEST(Address, ExtractAddressAndDomain) {
  // An address needs text on both sides of the @, and only the first line counts. Angle brackets
  // win over the name before them, even if the closing one is missing. A host without a dot still
  // makes an address but gives no domain.
  struct Case {
    const char* text;
    const char* address;
    const char* domain;
  } cases[] = {
      {"\"Name, Inc.\" <a@b.example>", "a@b.example", "b.example"},
      {"  plain@example.test  ", "plain@example.test", "example.test"},
      {"<@example.test>", "", ""},
      {"Name <user@host>", "user@host", ""},
      {"first@a.test\r\nsecond@b.test", "first@a.test", "a.test"},
      {"a@", "", ""},
      {"", "", ""},
      {"<x@y.z", "x@y.z", "y.z"},
      {"no at sign", "", ""},
      {"\"only quotes\"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtractAddress(c.text), c.address) << c.text;
    EXPECT_EQ(AddressDomain(c.text), c.domain) << c.text;
  }
}

TEST(MailTable, ConcurrentCreateFillClearLosesNoHandle) {
  constexpr int kThreads = 16, kEach = 500;
  std::vector<std::vector<int>> seen(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &seen] {
      for (int i = 0; i < kEach; ++i) {
        int h = CreateMail(0, 2);
        // Each thread appends only to its own list, and the outer vector is never resized, so no
        // lock is needed here.
        seen[t].push_back(h);
        SetMessageField(h, "Subject", "s");
        AttachFile(h, "/a");
        SmtpCommand(h, "RCPT TO", "r@example.test");
        char buffer[8];
        SendQueryLog(h, buffer, sizeof buffer);
        // Every second record is cleared, so records are removed while other threads are adding
        // theirs.
        if (i % 2) ClearMail(h);
      }
    });
  }
  for (auto& th : threads) th.join();
  std::set<int> all;
  for (auto& v : seen) all.insert(v.begin(), v.end());
  EXPECT_EQ(all.size(), size_t{kThreads * kEach}) << "no handle handed out twice";
  // With 8000 different handles, a span of exactly 8000 leaves no room for a gap: starting at 100,
  // the last would have to be 8099.
  EXPECT_EQ(*all.rbegin() - *all.begin() + 1, kThreads * kEach) << "no handle skipped";
  for (int h : all) {
    // A cleared handle gives the default record with its empty subject; a held one must still have
    // what its thread wrote.
    EXPECT_EQ(Copy(h).fields.subject, Held(h) ? "s" : "");
    ClearMail(h);
  }
}
