/*
 * Runs the mail and DNS peers of the tests. SmtpPeer and DnsPeer each start a child process and
 * wait until it can be used, and a test has to ask ready() before it relies on them. ScriptedPeer
 * instead plays its steps on a thread of its own, which collects the client's bytes in received_.
 * That string has no lock: it may be read only after the thread is joined, as ClientBytes does.
 */
#include "tests/velnor/smtp_peers.h"

#include "tests/support/environment.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace test {
namespace {

// Message 7 becomes "0007"; numbers above 9999 simply get longer, and any int fits the 16 bytes.
std::string Name(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d", n);
  return text;
}

}  // namespace

SmtpPeer::SmtpPeer(const TempDir& dir, const std::string& name, const std::string& host, int port,
                   std::vector<std::string> extra) {
  out_ = dir / name;
  std::vector<std::string> argv{"/usr/bin/python3", SourceDir() + "/tests/peers/smtp_peer.py", "--out", PeerPath(out_),
                                "--host", host, "--port", std::to_string(port)};
  argv.insert(argv.end(), extra.begin(), extra.end());
  process_ = std::make_unique<Process>(argv);
  // The peer prints "READY address port" once it listens, which is how a port it chose itself
  // becomes known. No line in time, a short line or another first word leaves port_ at 0, so
  // ready() is false.
  std::istringstream ready(process_->ReadLine(15000));
  std::string word, address;
  if (ready >> word >> address >> port_ && word != "READY") port_ = 0;
}

std::string SmtpPeer::Message(int n) const {
  std::string path = out_ + "/" + Name(n) + ".eml";
  return std::filesystem::exists(path) ? ReadFile(path) : std::string();
}

std::string SmtpPeer::Envelope(int n) const {
  std::string path = out_ + "/" + Name(n) + ".json";
  return std::filesystem::exists(path) ? ReadFile(path) : std::string();
}

int SmtpPeer::MessageCount() const {
  // Counts up from 0001 and stops at the first number without a file, so it relies on numbering
  // without gaps.
  int n = 0;
  while (std::filesystem::exists(out_ + "/" + Name(n + 1) + ".eml")) ++n;
  return n;
}

DnsPeer::DnsPeer(std::vector<std::string> records, const std::string& host, int port) {
  port_ = port ? port : FreePort();
  // Nothing is forwarded: --no-resolv drops the upstream servers, and --local=/#/ makes dnsmasq
  // answer for every domain from the given records alone.
  std::vector<std::string> argv{"/usr/sbin/dnsmasq",      "--no-daemon",  "--conf-file=/dev/null",
                                "--no-resolv",            "--no-hosts",   "--listen-address=" + host,
                                "--bind-interfaces",      "--port=" + std::to_string(port_),
                                "--local=/#/",            "--log-facility=/dev/null"};
  argv.insert(argv.end(), records.begin(), records.end());
  process_ = std::make_unique<Process>(argv);
  ready_ = WaitForPort(host, port_, 10000);
  server_ = host + ":" + std::to_string(port_);
  UseDnsServer(server_);
}

// Goes back to the closed port, not to whatever server was set before, so two of these peers
// should not overlap.
DnsPeer::~DnsPeer() { UseNoDnsServer(); }

void UseDnsServer(const std::string& server) { SetEnvironment("TORVANE_DNS_SERVER", server); }

void UseNoDnsServer() { UseDnsServer("127.0.0.1:1"); }

ScriptedPeer::ScriptedPeer(std::vector<std::string> script, const std::string& host, int port)
    : peer_(host, port), script_(std::move(script)) {
  // Started in the body, when all members that Run uses have been constructed.
  thread_ = std::thread([this] { Run(); });
}

ScriptedPeer::~ScriptedPeer() {
  // A std::thread destroyed while joinable ends the program. The join can wait for the client, so
  // close the client's connection first.
  if (thread_.joinable()) thread_.join();
}

void ScriptedPeer::Run() {
  if (!peer_.Accept(10000)) return;
  size_t cursor = 0;  // where the next unread client line starts
  // received_ holds everything since the connection began, and cursor marks how much of it the
  // script has used. After "EHLO a\r\n" cursor is 8, and a second command that came in the same
  // packet is found from there without more reading. If end does not arrive in time, all that came
  // counts as used.
  auto read_to = [&](std::string_view end) {
    received_ = peer_.ReceiveUntil(end, 10000, cursor);
    size_t at = received_.find(end, cursor);
    cursor = at == std::string::npos ? received_.size() : at + end.size();
  };
  for (const std::string& step : script_) {
    if (step[0] == '>') {
      peer_.Send(step.substr(1));
    } else if (step.starts_with("drip>")) {
      for (char c : step.substr(5)) {
        if (!peer_.Send(std::string_view(&c, 1))) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    } else if (step.starts_with("endless>")) {
      while (peer_.Send(step.substr(8))) {
      }
    } else if (step == "<") {
      read_to("\r\n");
    } else if (step == "<DATA") {
      read_to("\r\n.\r\n");
    } else if (step.starts_with("<until:")) {
      read_to(std::string_view(step).substr(7));
    } else if (step == "quiet") {
      // Any byte past the cursor means the client went on before it had its answer.
      received_ = peer_.ReceiveUntil("\r\n", 100, cursor);
      if (received_.size() > cursor) {
        peer_.Send("554 5.5.0 Error: SMTP protocol synchronization\r\n");
        peer_.Close();
        return;
      }
    } else if (step == "close") {
      peer_.Close();
      return;
    } else if (step == "wait") {
      // Leaves the loop over the steps, so steps after "wait" are not played.
      break;
    }
  }
  received_ = peer_.ReceiveAll(10000);
  peer_.Close();
}

std::string ScriptedPeer::ClientBytes() {
  if (thread_.joinable()) thread_.join();
  return received_;
}

}  // namespace test
