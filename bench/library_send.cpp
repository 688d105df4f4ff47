/*
 * Sends one message file many times from several threads. The workers share two atomics, one
 * giving out turns and one counting failures. A mail handle serves a single send: EncodedMail
 * creates it, SendMail uses it, ClearMail releases it.
 */
#include "bench/sending_job.h"

#include "velnor/mail_record.h"
#include "velnor/velnor.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace bench {
namespace {

// A mail handle for the message in file, marked as encoded: SendMail sends the file as it is.
int EncodedMail(const std::string& file, const Relay& relay) {
  int h = CreateMail(0, 3);
  SetMailFile(h, file.c_str());
  SmtpCommand(h, "RCPT TO", "rcpt@example.test");
  SmtpCommand(h, "HELO", "client.test");
  SetSmtpRelay(h, relay.host.c_str(), "a@sender.test", relay.port, relay.tls ? 1 : 0, 0, "", "");
  velnor::MailTable& table = velnor::GetMailTable();
  // Held until the return, so the record is looked up and changed under the table's lock.
  std::lock_guard guard(table.lock);
  velnor::MailRecord* record = velnor::MailRecordAt(velnor::FindMailRecord(h));
  record->state = velnor::kMailEncoded;
  record->encode_result = 1;
  return h;
}

}  // namespace

std::string SourceMessage(int body_size) {
  std::string m = "From: <a@sender.test>\r\nTo: <rcpt@example.test>\r\nSubject: bench\r\n\r\n";
  std::string body;
  while (body.size() < static_cast<size_t>(body_size)) {
    body += "0123456789012345678901234567890123456789012345678901234567890123456789\r\n";
  }
  // Leaves room for the closing CR LF: 1000 is cut to 998 here and ends as 1000. The subtraction
  // is unsigned, so body_size must be at least 2.
  body.resize(static_cast<size_t>(body_size) - 2);
  return m + body + "\r\n";
}

int SendMessages(const std::string& file, const Relay& relay, int messages, int threads) {
  std::atomic<int> next{0}, failed{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t)
    workers.emplace_back([&] {
      // Ten messages over four threads give ten sends and leave next at 14.
      while (next++ < messages) {
        const int handle = EncodedMail(file, relay);
        if (SendMail(handle, 0, 0) != 1) ++failed;
        ClearMail(handle);
      }
    });
  for (std::thread& w : workers) w.join();
  return failed;
}

}  // namespace bench
