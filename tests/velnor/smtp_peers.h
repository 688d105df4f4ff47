// Mail and DNS servers as test peers on loopback addresses, started by the fixture and stopped with it:
// aiosmtpd (tests/peers/smtp_peer.py), dnsmasq, and a scripted SMTP server the test plays itself.
#pragma once

#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/velnor/line_peer.h"

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace test {

// aiosmtpd: each accepted message lands in its own folder as NNNN.eml and NNNN.json.
class SmtpPeer {
 public:
  // extra: more smtp_peer.py arguments (--tls-cert, --auth, --reject, --user-prompt ...).
  SmtpPeer(const TempDir& dir, const std::string& name, const std::string& host = "127.0.0.1", int port = 0,
           std::vector<std::string> extra = {});
  bool ready() const { return port_ > 0; }
  int port() const { return port_; }
  // The n-th message (from 1) as received, and its envelope as JSON; "" when there is none.
  std::string Message(int n) const;
  std::string Envelope(int n) const;
  int MessageCount() const;

 private:
  std::string out_;
  std::unique_ptr<Process> process_;
  int port_ = 0;
};

// dnsmasq with the test domains on host:port (port 0: a free port; the Windows build's DnsQuery asks port 53 only);
// points TORVANE_DNS_SERVER at itself while it lives.
class DnsPeer {
 public:
  explicit DnsPeer(std::vector<std::string> records, const std::string& host = "127.0.0.1", int port = 0);
  ~DnsPeer();
  bool ready() const { return ready_; }
  int port() const { return port_; }
  // "host:port", as TORVANE_DNS_SERVER names it.
  const std::string& server() const { return server_; }

 private:
  std::unique_ptr<Process> process_;
  int port_ = 0;
  bool ready_ = false;
  std::string server_;
};

// Points DNS at the server ("host:port"), or at a closed port on 127.0.0.1, so that no look-up of a test ever leaves
// the machine (the Windows build refuses that port: its look-ups fail at once).
void UseDnsServer(const std::string& server);
void UseNoDnsServer();

// A scripted SMTP server on its own thread for one connection. Script steps:
//   ">text"  send text            "<"      read one line from the client
//   "<DATA"  read up to and including the end of data ("\r\n.\r\n")
//   "<until:text"   read up to and including text, before answering anything: commands sent in a group
//   "quiet"  a strict server without PIPELINING: when the client sends more within 100 ms, before it had its
//            answer, reply "554 5.5.0 Error: SMTP protocol synchronization" and close
//   "close"  close the connection "wait"   say nothing until the client closes
//   "drip>text"     send text a byte at a time, 50 ms apart, until the client goes
//   "endless>text"  send text again and again until the client goes
// After the last step the server keeps reading until the client closes. Everything the client sent is kept.
class ScriptedPeer {
 public:
  explicit ScriptedPeer(std::vector<std::string> script, const std::string& host = "127.0.0.1", int port = 0);
  ~ScriptedPeer();
  int port() const { return peer_.port(); }
  // Waits for the conversation to end and returns the client's bytes.
  std::string ClientBytes();

 private:
  void Run();

  LinePeer peer_;
  std::vector<std::string> script_;
  std::string received_;
  std::thread thread_;
};

}  // namespace test
