// postfix's smtp-sink on loopback as the peer of the sending benchmarks, and smtp-source as the yardstick they are
// measured against.
#pragma once

#include "bench/softirq_time.h"

#include <sched.h>
#include <sys/types.h>

#include <memory>
#include <string>

namespace bench {

// smtp-sink on 127.0.0.1 at a free port, stopped when this goes. Given two CPUs or more, it runs on one of them alone
// and the calling thread (with the threads and programs it starts later) on the others until this goes. It counts
// the messages it receives (-c, a line per session's end, QUIT and end of data: a few microseconds a message, alike
// for every sender). options: more smtp-sink options, separated by blanks (e.g. "-f RCPT" to refuse every recipient).
class SmtpSink {
 public:
  explicit SmtpSink(const std::string& options = "");
  ~SmtpSink();
  SmtpSink(const SmtpSink&) = delete;
  SmtpSink& operator=(const SmtpSink&) = delete;

  // 0 when the sink did not start.
  int port() const { return port_; }
  // CPU seconds (user and system) the sink has used so far. It serves one client at a time on one thread, so its time
  // per message shows whether a client's way of sending costs the server more.
  double CpuSeconds() const;
  // Seconds the sink's process has spent in softirqs, -1 when unknown. On loopback the packets the sink sends are
  // received there, so this is where it pays for waking the threads that wait for its replies.
  double SoftirqSeconds() const;
  // CPU seconds the softirq timing has used in the calling process.
  double SoftirqReaderCpuSeconds() const { return softirq_ ? softirq_->ReaderCpuSeconds() : 0; }
  // The messages received so far (each end of data), -1 when unknown. Waits up to wait_ms for at least at_least of
  // them: the sink counts a message when it has read its end, maybe a moment after its sender heard the reply.
  long Messages(long at_least = 0, int wait_ms = 0);

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  int counts_ = -1;     // the file the sink writes its counts to
  long messages_ = -1;  // the last count read
  cpu_set_t senders_before_;
  bool affinity_changed_ = false;
  std::unique_ptr<SoftirqTime> softirq_;
};

// bench/delay_relay in front of a port on 127.0.0.1, holding every chunk delay_ms each way; stopped when this goes.
class DelayRelay {
 public:
  DelayRelay(int target_port, int delay_ms);
  ~DelayRelay();
  DelayRelay(const DelayRelay&) = delete;
  DelayRelay& operator=(const DelayRelay&) = delete;

  // 0 when the relay did not start.
  int port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

// Messages per second smtp-source sends to the port with body_size-byte messages over the given number of sessions;
// -1 when it fails.
double SmtpSourceRate(int port, int messages, int sessions, int body_size);

}  // namespace bench
