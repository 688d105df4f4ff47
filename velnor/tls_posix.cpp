#include "velnor/tls.h"

#include "velnor/handle_table.h"
#include "velnor/tls_trust.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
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
      BIO_set_data(bio, reinterpret_cast<void*>(static_cast<intptr_t>(*static_cast<int*>(pointer))));
      BIO_set_init(bio, 1);
      return 1;
    case BIO_C_GET_FD: {
      int fd = static_cast<int>(reinterpret_cast<intptr_t>(BIO_get_data(bio)));
      if (pointer) *static_cast<int*>(pointer) = fd;
      return fd;
    }
    case BIO_CTRL_FLUSH:
      return 1;
    default:
      (void)number;
      return 0;
  }
}

BIO_METHOD* SocketBioMethod() {
  static BIO_METHOD* method = [] {
    BIO_METHOD* m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK | BIO_TYPE_DESCRIPTOR, "velnor socket");
    BIO_meth_set_write(m, BioWrite);
    BIO_meth_set_read(m, BioRead);
    BIO_meth_set_ctrl(m, BioControl);
    return m;
  }();
  return method;
}

// What a verification error says about the certificate (tls_trust.h).
unsigned FaultOf(int error) {
  switch (error) {
    case X509_V_OK:
      return 0;
    case X509_V_ERR_CERT_HAS_EXPIRED:
      return kCertificateExpired;
    case X509_V_ERR_CERT_NOT_YET_VALID:
      return kCertificateNotYetValid;
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
      return kCertificateOtherName;
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_CERT_UNTRUSTED:
      return kCertificateUnknownIssuer;
    default:
      return kCertificateInvalid;
  }
}

// Collects every fault of the chain into the session's fault bits and lets the verification go on, so that all of
// them are known; the handshake is never failed here. The policy judges once the handshake is done, before a byte
// of the conversation is sent.
int CollectFault(int ok, X509_STORE_CTX* store) {
  if (ok) return 1;
  auto* session = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
  if (auto* faults = session ? static_cast<unsigned*>(SSL_get_app_data(session)) : nullptr)
    *faults |= FaultOf(X509_STORE_CTX_get_error(store));
  return 1;
}

// The process's one client context, made on first use and never freed: detached worker threads may still be
// connecting while the program ends. Sessions made from one context on many threads at once is what OpenSSL's
// contexts are for. The trust store is OpenSSL's default, SSL_CERT_FILE and SSL_CERT_DIR as they are at the first
// connection.
SSL_CTX* ClientContext() {
  static SSL_CTX* const context = [] {
    OPENSSL_init_ssl(OPENSSL_INIT_LOAD_SSL_STRINGS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr);
    SSL_CTX* made = SSL_CTX_new(TLS_client_method());
    if (made) {
      SSL_CTX_set_default_verify_paths(made);  // a machine without a store only verifies nothing
      SSL_CTX_set_verify(made, SSL_VERIFY_PEER, CollectFault);
      ERR_clear_error();
    }
    return made;
  }();
  return context;
}

bool IsAddressLiteral(std::string_view host) {
  std::string copy(host);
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

// The name the certificate must carry: host as a DNS name (also sent as SNI), or as an IP address.
bool ExpectName(ssl_st* session, std::string_view host) {
  const std::string name(host);
  if (IsAddressLiteral(host)) return X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(session), name.c_str()) == 1;
  SSL_set_hostflags(session, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
  return SSL_set1_host(session, name.c_str()) == 1 && SSL_set_tlsext_host_name(session, name.c_str()) == 1;
}

// The policy's decision on the certificate of a finished handshake, with the faults its verification collected.
TrustDecision JudgeServer(ssl_st* session, std::string_view host, int port, unsigned faults) {
  faults |= FaultOf(static_cast<int>(SSL_get_verify_result(session)));
  CertificateFingerprint fingerprint{};
  unsigned length = 0;
  X509* certificate = SSL_get0_peer_certificate(session);
  if (!certificate || !X509_digest(certificate, EVP_sha256(), fingerprint.data(), &length) ||
      length != fingerprint.size())
    return JudgeCertificate(std::string(), host, port, kCertificateInvalid, fingerprint);  // nothing to remember
  return JudgeCertificate(host, port, faults, fingerprint);
}

}  // namespace

int SslInitLibrary() { return ClientContext() ? 1 : 0; }

void SslConnection::SessionFree::operator()(ssl_st* session) const {
  if (SSL_is_init_finished(session)) SSL_shutdown(session);  // close_notify; the answer is not awaited
  SSL_free(session);                                          // frees the BIO, not the socket
  ERR_clear_error();
}

SslConnection& SslConnection::operator=(SslConnection&& other) noexcept {
  if (this != &other) {
    session_.reset();
    socket_ = std::move(other.socket_);
    session_ = std::move(other.session_);
    want_ = std::exchange(other.want_, 0);
  }
  return *this;
}

SslConnection SslConnection::Connect(std::string_view host, int port, int* run_flag, int timeout_seconds,
                                     std::string* refusal) {
  if (refusal) refusal->clear();
  SslConnection c;
  SSL_CTX* context = ClientContext();
  if (!context) return c;
  if (timeout_seconds <= 0) timeout_seconds = kConnectTimeoutSeconds;
  // The time-out bounds the handshake as a whole: a server that sends its records a byte now and then is given up.
  const auto deadline = Clock::now() + std::chrono::seconds(timeout_seconds);
  c.socket_ = ConnectTcp(host, port, timeout_seconds, run_flag, nullptr);
  if (!c.socket_.IsOpen()) return c;
  std::unique_ptr<ssl_st, SessionFree> session(SSL_new(context));
  BIO* bio = session ? BIO_new(SocketBioMethod()) : nullptr;
  if (!bio) return {};
  BIO_set_fd(bio, c.socket_.fd(), BIO_NOCLOSE);
  SSL_set_bio(session.get(), bio, bio);
  SSL_set_mode(session.get(), SSL_MODE_AUTO_RETRY);
  if (!ExpectName(session.get(), host)) return {};
  unsigned faults = 0;  // collected by CollectFault during the handshake
  SSL_set_app_data(session.get(), &faults);
  for (;;) {
    ERR_clear_error();
    int result = SSL_connect(session.get());
    if (result == 1) break;
    short want = WantOf(session.get(), result);
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (!want || left <= 0 || WaitForFd(c.socket_.fd(), want, run_flag, static_cast<int>(left)) != WaitResult::kReady)
      return {};
  }
  SSL_set_app_data(session.get(), nullptr);
  TrustDecision decision = JudgeServer(session.get(), host, port, faults);
  if (!decision.accepted) {
    if (refusal) *refusal = std::move(decision.refusal);
    return {};
  }
  c.session_ = std::move(session);
  return c;
}

WaitResult SslConnection::WaitReadable(int* run_flag, int timeout_ms) {
  if (!IsRunning(run_flag)) return WaitResult::kStopped;
  if (SSL_pending(session_.get()) > 0) return WaitResult::kReady;
  return WaitForFd(socket_.fd(), want_ ? want_ : POLLIN, run_flag, timeout_ms);
}

ssize_t SslConnection::Peek(char* out, size_t size) {
  ERR_clear_error();
  int n = SSL_peek(session_.get(), out, static_cast<int>(size));
  if (n > 0) {
    want_ = 0;
    return n;
  }
  want_ = WantOf(session_.get(), n);
  return want_ ? kWouldBlock : -1;
}

bool SslConnection::Take(size_t count) {
  char sink[4096];
  while (count > 0) {
    ERR_clear_error();
    int n = SSL_read(session_.get(), sink, static_cast<int>(std::min(count, sizeof sink)));
    if (n <= 0) return false;  // the bytes were peeked, so they are decrypted and waiting
    count -= static_cast<size_t>(n);
  }
  return true;
}

bool SslConnection::Write(std::string_view text, int* run_flag, int timeout_seconds) {
  if (!IsOpen()) return false;
  if (timeout_seconds <= 0) timeout_seconds = kSendTimeoutSeconds;
  while (!text.empty()) {
    if (!IsRunning(run_flag)) return false;
    ERR_clear_error();
    // A retried write repeats the same bytes, as OpenSSL requires.
    int n = SSL_write(session_.get(), text.data(), static_cast<int>(std::min<size_t>(text.size(), 1 << 30)));
    if (n > 0) {
      text.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    short want = WantOf(session_.get(), n);
    if (!want || WaitForFd(socket_.fd(), want, run_flag, timeout_seconds * 1000) != WaitResult::kReady) return false;
  }
  return true;
}

}  // namespace velnor
