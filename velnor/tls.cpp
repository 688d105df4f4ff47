/*
 * Runs TLS client connections with OpenSSL over a non-blocking TCP socket. SslConnect opens the
 * socket, attaches it to a session through a custom BIO and drives the handshake; writes and line
 * reads then use that session until SslClose or the destructor releases it. WantOf turns an
 * unfinished TLS call into poll events, which are waited for before the call is repeated. The
 * OpenSSL error queue is cleared before each such call, because SSL_get_error consults it and a
 * stale entry would make a retry look like a failure.
 */
#include "velnor/tls.h"

#include "velnor/handle_table.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <mutex>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>

namespace velnor {
namespace {

// A socket BIO that never raises SIGPIPE: a peer that went away is an error of this connection, not the process's
// end. The socket is non-blocking; a call that would block asks OpenSSL to retry.
int BioWrite(BIO* bio, const char* data, int length) {
  BIO_clear_retry_flags(bio);
  ssize_t n = send(BIO_get_fd(bio, nullptr), data, static_cast<size_t>(length), MSG_NOSIGNAL);
  // Without the retry flag, the -1 returned below reaches WantOf as a failure and ends the
  // connection.
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) BIO_set_retry_write(bio);
  return static_cast<int>(n);
}

int BioRead(BIO* bio, char* out, int length) {
  BIO_clear_retry_flags(bio);
  ssize_t n = recv(BIO_get_fd(bio, nullptr), out, static_cast<size_t>(length), 0);
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) BIO_set_retry_read(bio);
  return static_cast<int>(n);
}

long BioControl(BIO* bio, int command, long number, void* pointer) {
  switch (command) {
    case BIO_C_SET_FD:
      // BIO_set_fd passes the descriptor by pointer; it is kept in the BIO's data pointer itself,
      // so nothing needs freeing.
      BIO_set_data(bio, reinterpret_cast<void*>(static_cast<intptr_t>(*static_cast<int*>(pointer))));
      // OpenSSL refuses reads and writes on a BIO not marked as initialised.
      BIO_set_init(bio, 1);
      return 1;
    case BIO_C_GET_FD: {
      int fd = static_cast<int>(reinterpret_cast<intptr_t>(BIO_get_data(bio)));
      if (pointer) *static_cast<int*>(pointer) = fd;
      return fd;
    }
    case BIO_CTRL_FLUSH:
      // Nothing is buffered here, but OpenSSL flushes during the handshake and would take 0 for a
      // failure.
      return 1;
    default:
      (void)number;
      return 0;
  }
}

BIO_METHOD* SocketBioMethod() {
  // Built once, on first use, and shared by all sessions; the static's initialisation is
  // thread-safe.
  static BIO_METHOD* method = [] {
    BIO_METHOD* m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK | BIO_TYPE_DESCRIPTOR, "velnor socket");
    BIO_meth_set_write(m, BioWrite);
    BIO_meth_set_read(m, BioRead);
    BIO_meth_set_ctrl(m, BioControl);
    return m;
  }();
  return method;
}

bool IsAddressLiteral(std::string_view host) {
  std::string copy(host);
  // Sixteen bytes hold the larger of the two results, an IPv6 address.
  unsigned char scratch[16];
  return inet_pton(AF_INET, copy.c_str(), scratch) == 1 || inet_pton(AF_INET6, copy.c_str(), scratch) == 1;
}

// What a TLS call that returned `result` needs before it can go on: the poll events to wait for, 0 when it failed.
short WantOf(ssl_st* session, int result) {
  switch (SSL_get_error(session, result)) {
    case SSL_ERROR_WANT_READ:
      return POLLIN;
    case SSL_ERROR_WANT_WRITE:
      return POLLOUT;
    default:
      return 0;
  }
}

// Releases everything and resets the fields, so it may run again on the same object. The session
// goes before the socket because its close_notify is sent over it.
void Free(SslConnection& c) {
  if (c.session) {
    if (SSL_is_init_finished(c.session)) SSL_shutdown(c.session);  // close_notify; the answer is not awaited
    SSL_free(c.session);                                            // frees the BIO, not the socket
  }
  if (c.context) SSL_CTX_free(c.context);
  c.session = nullptr;
  c.context = nullptr;
  c.socket.Close();
  c.want = 0;
  c.skip_lf = false;
  ERR_clear_error();
}

}  // namespace

SslConnection::~SslConnection() { Free(*this); }

// The source is left with null pointers, so its own destructor frees nothing that now belongs
// here.
SslConnection::SslConnection(SslConnection&& other) noexcept
    : context(std::exchange(other.context, nullptr)),
      session(std::exchange(other.session, nullptr)),
      socket(std::move(other.socket)),
      want(std::exchange(other.want, 0)),
      skip_lf(std::exchange(other.skip_lf, false)) {}

SslConnection& SslConnection::operator=(SslConnection&& other) noexcept {
  if (this != &other) {
    Free(*this);
    context = std::exchange(other.context, nullptr);
    session = std::exchange(other.session, nullptr);
    socket = std::move(other.socket);
    want = std::exchange(other.want, 0);
    skip_lf = std::exchange(other.skip_lf, false);
  }
  return *this;
}

WaitResult SslConnection::WaitReadable(int* run_flag, int timeout_ms) {
  if (!IsRunning(run_flag)) return WaitResult::kStopped;
  // Bytes already decrypted inside OpenSSL are invisible to poll, so waiting on the socket could
  // time out with data at hand.
  if (SSL_pending(session) > 0) return WaitResult::kReady;
  // The last Peek may have needed the socket writable rather than readable; want remembers which.
  return WaitForFd(socket.fd(), want ? want : POLLIN, run_flag, timeout_ms);
}

// Leaves the bytes in the session for Take to remove. A result of -1 covers both an error and the
// peer's close.
ssize_t SslConnection::Peek(char* out, size_t size) {
  ERR_clear_error();
  int n = SSL_peek(session, out, static_cast<int>(size));
  if (n > 0) {
    want = 0;
    return n;
  }
  want = WantOf(session, n);
  return want ? kWouldBlock : -1;
}

// Discards bytes that Peek has shown, so count must not exceed what it returned. A count of 5000
// takes at least two reads, the first of at most 4096 bytes.
bool SslConnection::Take(size_t count) {
  char sink[4096];
  while (count > 0) {
    ERR_clear_error();
    int n = SSL_read(session, sink, static_cast<int>(std::min(count, sizeof sink)));
    if (n <= 0) return false;  // the bytes were peeked, so they are decrypted and waiting
    count -= static_cast<size_t>(n);
  }
  return true;
}

int SslInitLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { OPENSSL_init_ssl(OPENSSL_INIT_LOAD_SSL_STRINGS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr); });
  return 1;
}

int SslConnect(std::string_view host, SslConnection& connection, int port, int* run_flag, int timeout_seconds) {
  // Whatever the object held is closed first, so a connection can be reused for a new host.
  Free(connection);
  if (timeout_seconds <= 0) timeout_seconds = kConnectTimeoutSeconds;
  connection.context = SSL_CTX_new(TLS_client_method());
  if (!connection.context) return Free(connection), 0;
  SSL_CTX_set_verify(connection.context, SSL_VERIFY_NONE, nullptr);
  connection.socket = ConnectTcp(host, port, timeout_seconds, run_flag, nullptr);
  if (!connection.socket.IsOpen()) return Free(connection), 0;
  connection.session = SSL_new(connection.context);
  BIO* bio = connection.session ? BIO_new(SocketBioMethod()) : nullptr;
  if (!bio) return Free(connection), 0;
  BIO_set_fd(bio, connection.socket.fd(), BIO_NOCLOSE);
  // The session now owns the BIO, which serves both directions; the socket stays with the
  // connection.
  SSL_set_bio(connection.session, bio, bio);
  SSL_set_mode(connection.session, SSL_MODE_AUTO_RETRY);
  if (!IsAddressLiteral(host) && !SSL_set_tlsext_host_name(connection.session, std::string(host).c_str()))
    return Free(connection), 0;
  for (;;) {
    ERR_clear_error();
    int result = SSL_connect(connection.session);
    if (result == 1) return 1;
    short want = WantOf(connection.session, result);
    // The time-out applies to each wait separately, not to the handshake as a whole.
    if (!want || WaitForFd(connection.socket.fd(), want, run_flag, timeout_seconds * 1000) != WaitResult::kReady)
      return Free(connection), 0;
  }
}

int SslWriteString(std::string_view text, SslConnection& connection, int* run_flag, int timeout_seconds) {
  if (!connection.IsOpen()) return 0;
  if (timeout_seconds <= 0) timeout_seconds = kSendTimeoutSeconds;
  while (!text.empty()) {
    if (!IsRunning(run_flag)) return 0;
    ERR_clear_error();
    // A retried write repeats the same bytes, as OpenSSL requires.
    int n = SSL_write(connection.session, text.data(), static_cast<int>(std::min<size_t>(text.size(), 1 << 30)));
    if (n > 0) {
      // Only what was accepted is dropped; the loop sends the rest. Empty text succeeds without a
      // TLS call.
      text.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    short want = WantOf(connection.session, n);
    if (!want || WaitForFd(connection.socket.fd(), want, run_flag, timeout_seconds * 1000) != WaitResult::kReady)
      return 0;
  }
  return 1;
}

LineRead SslReadLineEx(SslConnection& connection, char* buffer, size_t room, int* run_flag, int timeout_seconds) {
  // Written before room is checked, so the buffer needs at least one byte even when room is 0.
  buffer[0] = '\0';
  if (room == 0 || !connection.IsOpen()) return {};
  if (timeout_seconds <= 0) timeout_seconds = kReadTimeoutSeconds;
  return ReadLineFrom(connection, buffer, room, run_flag, timeout_seconds * 1000);
}

int SslReadLine(char* buffer, int* run_flag, SslConnection& connection, int size, int timeout_seconds) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = '\0';
  if (size == 1) return 0;
  // One byte is held back for the terminator: a size of 256 gives a room of 255.
  LineRead read = SslReadLineEx(connection, buffer, static_cast<size_t>(size - 1), run_flag, timeout_seconds);
  if (read.end == LineEnd::kClosed) return 0;
  return static_cast<int>(read.taken);
}

// Harmless on a connection that is already closed, and reports 1 in either case.
int SslClose(SslConnection& connection) {
  Free(connection);
  return 1;
}

}  // namespace velnor
