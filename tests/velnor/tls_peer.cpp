/*
 * Runs openssl s_server as a child process joined to the test by two pipes, one for its input and
 * one for its output. The constructor returns once the server reports that it listens, or with
 * ready_ false. Output() gathers everything printed in output_, so text read by one call is still
 * there for later searches.
 */
#include "tests/velnor/tls_peer.h"

#include "tests/support/process.h"
#include "tests/velnor/test_authority.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test {

bool MakeCertificate(const TempDir& dir) { return IssueCertificate(dir.path().string()); }

TlsPeer::TlsPeer(const TempDir& dir, int port) {
  // Send writes into s_server's input, which ends when s_server does: an error for Send, not the end of the test.
  std::signal(SIGPIPE, SIG_IGN);
  port_ = port ? port : FreePort();
  int in[2], out[2];
  // O_CLOEXEC keeps these ends out of other peers' servers; an inherited write end would hold this
  // server's input open after CloseInput(). The dup2 copies below do not carry the flag, so they
  // survive execl.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDERR_FILENO);
    std::string accept = "127.0.0.1:" + std::to_string(port_), cert = dir / "cert.pem", key = dir / "key.pem";
    execl("/usr/bin/openssl", "openssl", "s_server", "-accept", accept.c_str(), "-cert", cert.c_str(), "-key",
          key.c_str(), "-tlsextdebug", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in[0]);
  // While the parent held this write end, read in Output() would never see the end of the stream
  // after s_server exits.
  close(out[1]);
  in_ = in[1];
  out_ = out[0];
  // s_server prints ACCEPT once it listens.
  ready_ = Output("ACCEPT").find("ACCEPT") != std::string::npos;
}

TlsPeer::~TlsPeer() {
  CloseInput();
  if (out_ >= 0) close(out_);
  // The guard matters when fork never succeeded: kill with a pid of -1 signals every process the
  // user may signal.
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

void TlsPeer::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(in_, bytes.data(), bytes.size());
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

void TlsPeer::CloseInput() {
  if (in_ >= 0) close(in_);
  // Makes a second call harmless, as when the destructor follows a test's own CloseInput().
  in_ = -1;
}

std::string TlsPeer::Output(std::string_view until, int timeout_ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  // An empty `until` is met by any output at all, including output from earlier calls.
  while (until.empty() ? output_.empty() : output_.find(until) == std::string::npos) {
    // The deadline covers the whole call: with 5000 ms, text arriving after 3000 leaves 2000 for
    // the next poll.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || out_ < 0) break;
    pollfd p{out_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[4096];
    ssize_t n = read(out_, buffer, sizeof buffer);
    if (n <= 0) break;
    output_.append(buffer, static_cast<size_t>(n));
  }
  return output_;
}

}  // namespace test
