#include "tests/velnor/pop3/dovecot_peer.h"

#include "tests/support/process.h"
#include "tests/velnor/test_authority.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace test {
namespace {

constexpr uid_t kMailUser = 65534;  // the server's mail processes run as nobody:nogroup

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

void ChownTree(const fs::path& root) {
  if (chown(root.c_str(), kMailUser, kMailUser) != 0) return;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (chown(entry.path().c_str(), kMailUser, kMailUser) != 0) return;
}

// The first line the server sends on 127.0.0.1:port, or "" when nothing comes within timeout_ms.
std::string Greeting(int port, int timeout_ms) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string line;
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
    pollfd p{fd, POLLIN, 0};
    char buffer[256];
    while (line.find('\n') == std::string::npos && poll(&p, 1, timeout_ms) > 0) {
      ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      line.append(buffer, static_cast<size_t>(n));
    }
  }
  close(fd);
  return line;
}

std::string Tail(const std::string& path) {
  std::string text = ReadFile(path);
  return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
}

}  // namespace

DovecotPeer::DovecotPeer(const CertificateSpec& spec) {
  fs::permissions(dir_.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
  for (const char* sub : {"run", "state", "home", "passwd.d"}) fs::create_directories(dir_.path() / sub);
  if (!IssueCertificate(dir_.path().string(), spec)) {
    error_ = "openssl could not make a certificate";
    return;
  }
  // A port picked free can be taken by another test program before the server binds it: try again then.
  for (int attempt = 0; attempt < 3 && !Start(); ++attempt) {
  }
}

DovecotPeer::~DovecotPeer() {
  if (pid_ > 0) {
    kill(-pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

bool DovecotPeer::Start() {
  port_ = FreePort();
  do tls_port_ = FreePort();
  while (tls_port_ == port_);
  std::string config = ReadFile(SourceDir() + "/tests/peers/pop3_dovecot.conf.in");
  ReplaceAll(config, "@DIR@", dir_.path().string());
  ReplaceAll(config, "@PORT@", std::to_string(port_));
  ReplaceAll(config, "@TLS_PORT@", std::to_string(tls_port_));
  std::string config_path = dir_ / "dovecot.conf";
  std::string output_path = dir_ / "stderr.log";
  WriteFile(config_path, config);

  pid_ = fork();
  if (pid_ == 0) {
    setsid();  // its own process group, so that one signal ends the server and every helper it started
    int out = open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) {
      dup2(out, STDOUT_FILENO);
      dup2(out, STDERR_FILENO);
    }
    execl("/usr/sbin/dovecot", "dovecot", "-F", "-c", config_path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  if (pid_ < 0) {
    error_ = "fork failed";
    return false;
  }
  for (int waited = 0; waited < 10000; waited += 10) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      error_ = "dovecot exited: " + Tail(output_path) + Tail(dir_ / "dovecot.log");
      return false;
    }
    if (Greeting(port_, 1000).starts_with("+OK") && WaitForPort("127.0.0.1", tls_port_, 1000)) {
      error_.clear();
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  error_ = "dovecot did not greet: " + Tail(output_path) + Tail(dir_ / "dovecot.log");
  return false;
}

std::vector<std::string> DovecotPeer::AddMailbox(const std::string& user, const std::string& password,
                                                 const std::vector<std::string>& messages) {
  fs::path home = dir_.path() / "home" / user;
  fs::path maildir = home / "Maildir";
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
  ChownTree(home);
  WriteFile(dir_.path() / "passwd.d" / user, user + ":{PLAIN}" + password + "\n");
  return ids;
}

std::vector<std::string> DovecotPeer::MailboxIds(const std::string& user) const {
  std::vector<std::string> ids;
  fs::path maildir = dir_.path() / "home" / user / "Maildir";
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

pid_t DovecotPeer::SessionProcess(const std::string& user) const {
  // The server names its session processes "dovecot-<instance>/pop3 [<user> <address>]".
  // It takes that name a moment after the login was accepted.
  std::string mark = "/pop3 [" + user + " ";
  for (int waited = 0; waited < 5000; waited += 10) {
    for (const auto& entry : fs::directory_iterator("/proc")) {
      std::string name = entry.path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      pid_t pid = std::stoi(name);
      if (getpgid(pid) != pid_) continue;
      if (ReadFile(entry.path() / "cmdline").find(mark) != std::string::npos) return pid;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return 0;
}

std::vector<std::string> SampleMessages() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(SourceDir() + "/tests/peers/pop3_mail"))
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
