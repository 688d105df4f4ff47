#include "tests/velnor/pop3/dovecot_peer.h"

#include "tests/velnor/pop3/peer_socket.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

namespace test {
namespace {

using Clock = std::chrono::steady_clock;

// Generous: under Wine a start and every step of it are many times slower.
constexpr auto kStartLimit = std::chrono::seconds(60);

int MillisecondsLeft(Clock::time_point deadline) {
  return static_cast<int>(
      std::max<long long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count()));
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// The first line the server sends on 127.0.0.1:port, or "" when none has come whole within timeout_ms.
std::string Greeting(int port, int timeout_ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  const int fd = peer_socket::ConnectLoopback(port);
  if (fd < 0) return {};
  std::string line;
  for (int left; line.find('\n') == std::string::npos && (left = MillisecondsLeft(deadline)) > 0;) {
    const peer_socket::Ready ready = peer_socket::Wait(fd, false, left);
    if (ready.failed) break;
    if (!ready.readable) continue;
    char buffer[256];
    const long n = peer_socket::ReceiveSome(fd, buffer, sizeof buffer);
    if (n == peer_socket::kWouldBlock) continue;
    if (n <= 0) break;
    line.append(buffer, static_cast<size_t>(n));
  }
  peer_socket::Close(fd);
  return line;
}

std::string Tail(const std::string& path) {
  std::string text = ReadFile(platform::PathFromUtf8(path));
  return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
}

}  // namespace

DovecotPeer::DovecotPeer(const CertificateSpec& spec) {
  for (const char* sub : {"run", "state", "home", "passwd.d"}) fs::create_directories(dir_.path() / sub);
  if (!IssueCertificate(platform::Utf8FromPath(dir_.path()), spec)) {
    error_ = "openssl could not make a certificate";
    return;
  }
  // A port picked free can be taken by another test program before the server binds it: try again then.
  for (int attempt = 0; attempt < 3 && !Start(); ++attempt) {
  }
}

DovecotPeer::~DovecotPeer() = default;

bool DovecotPeer::Start() {
  port_ = FreePort();
  do tls_port_ = FreePort();
  while (tls_port_ == port_);
  std::string config = ReadFile(SourceDir() + "/tests/peers/pop3_dovecot.conf.in");
  ReplaceAll(config, "@DIR@", PeerPath(platform::Utf8FromPath(dir_.path())));
  ReplaceAll(config, "@PORT@", std::to_string(port_));
  ReplaceAll(config, "@TLS_PORT@", std::to_string(tls_port_));
  const std::string config_path = dir_ / "dovecot.conf";
  const std::string output_path = dir_ / "stderr.log";
  WriteFile(platform::PathFromUtf8(config_path), config);

  server_.reset();
  try {
    server_ = std::make_unique<Process>(
        std::vector<std::string>{"/usr/sbin/dovecot", "-F", "-c", PeerPath(config_path)}, PeerPath(output_path));
  } catch (const std::exception& e) {
    error_ = std::string("dovecot did not start: ") + e.what();
    return false;
  }
  // The ports are bound before the login processes run: a greeting shows the server answers.
  for (const auto deadline = Clock::now() + kStartLimit; MillisecondsLeft(deadline) > 0;) {
    if (!server_->Running()) {
      server_.reset();
      error_ = "dovecot exited: " + Tail(output_path) + Tail(dir_ / "dovecot.log");
      return false;
    }
    if (Greeting(port_, 5000).starts_with("+OK") && WaitForPort("127.0.0.1", tls_port_, 5000)) {
      error_.clear();
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // before the next try, while nothing listens
  }
  error_ = "dovecot did not greet: " + Tail(output_path) + Tail(dir_ / "dovecot.log");
  server_.reset();
  return false;
}

std::vector<std::string> DovecotPeer::AddMailbox(const std::string& user, const std::string& password,
                                                 const std::vector<std::string>& messages) {
  const fs::path home = dir_.path() / "home" / user;
  const fs::path maildir = home / "Maildir";
  for (const char* sub : {"new", "cur", "tmp"}) fs::create_directories(maildir / sub);
  std::vector<std::string> ids;
  for (const std::string& message : messages) {
    // Names sort in the order the messages were given; the server numbers them in that order.
    int serial = ++next_file_;
    std::string name = std::to_string(1700000000 + serial) + ".M" + std::to_string(serial) + "P1.peer";
    WriteFile(maildir / "tmp" / name, message);
    fs::rename(maildir / "tmp" / name, maildir / "new" / name);
    ids.push_back(name);
  }
  // The server's mail processes run as nobody:nogroup.
  RunUnixShell("chown -R 65534:65534 " + ShellWord(platform::Utf8FromPath(home)));
  WriteFile(dir_.path() / "passwd.d" / user, user + ":{PLAIN}" + password + "\n");
  return ids;
}

std::vector<std::string> DovecotPeer::MailboxIds(const std::string& user) const {
  std::vector<std::string> ids;
  const fs::path maildir = dir_.path() / "home" / user / "Maildir";
  for (const char* sub : {"new", "cur"}) {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(maildir / sub, ignored)) {
      std::string name = entry.path().filename().string();
      ids.push_back(name.substr(0, name.find(':')));  // without the ":2,FLAGS" info the server adds
    }
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

std::string DovecotPeer::Log() const { return Tail(dir_ / "dovecot.log"); }

int DovecotPeer::SessionProcess(const std::string& user) const {
  // A child of the master (its pid in run/master.pid) that names itself "dovecot/pop3 [<user> <address>]": it takes
  // that name a moment after the login was accepted.
  const std::string found = dir_ / "session.pid";
  const std::string script =
      "m=$(cat " + ShellWord(dir_ / "run/master.pid") + ") || exit 1; for d in /proc/[0-9]*; do "
      "grep -q \"^PPid:[[:space:]]*$m\\$\" $d/status 2>/dev/null && tr '\\0' ' ' < $d/cmdline 2>/dev/null | "
      "grep -qF " + ShellQuoted("/pop3 [" + user + " ") + " && echo ${d#/proc/} > " + ShellWord(found) +
      " && exit 0; done; exit 1";
  for (const auto deadline = Clock::now() + std::chrono::seconds(20); MillisecondsLeft(deadline) > 0;) {
    if (RunUnixShell(script) == 0) return std::atoi(ReadFile(platform::PathFromUtf8(found)).c_str());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // before the next look
  }
  return 0;
}

bool DovecotPeer::Signal(int pid, const std::string& signal) {
  return pid > 0 && RunUnixShell("kill -" + signal + " " + std::to_string(pid)) == 0;
}

std::vector<std::string> SampleMessages() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(platform::PathFromUtf8(SourceDir() + "/tests/peers/pop3_mail")))
    if (entry.path().extension() == ".eml") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::vector<std::string> messages;
  for (const auto& file : files) messages.push_back(ReadFile(file));
  return messages;
}

std::string WithCrlf(const std::string& message) {
  std::string out;
  out.reserve(message.size() + message.size() / 32);
  for (size_t i = 0; i < message.size(); ++i) {
    if (message[i] == '\n' && (i == 0 || message[i - 1] != '\r')) out += '\r';
    out += message[i];
  }
  return out;
}

}  // namespace test
