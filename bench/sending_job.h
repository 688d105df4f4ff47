// What the sending benchmarks send, on both systems: a stored job for the mailing engine (engine_bench, engine_once;
// sending_job.cpp, with the core) and one encoded message for the library's SendMail (smtp_bench, smtp_once;
// library_send.cpp, with the library linked in).
#pragma once

#include <string>

namespace bench {

// Where the messages go: a relay on this machine, reached by plain SMTP or implicit TLS.
struct Relay {
  std::string host = "127.0.0.1";
  int port = 0;
  bool tls = false;
};

// A fresh data folder with an account on the relay, a list of n recipients with two columns, and a text job whose
// body of body_size bytes holds merge fields; the job's number.
int MakeJob(const std::string& folder, const Relay& relay, int recipients, int workers, int body_size);

// A message like smtp-source's: a few headers and body_size bytes of body in lines.
std::string SourceMessage(int body_size);

// Sends the message in file through SendMail from threads workers, one mail handle per message made just before
// sending and cleared after, as the mailing workers do; the messages not accepted.
int SendMessages(const std::string& file, const Relay& relay, int messages, int threads);

}  // namespace bench
