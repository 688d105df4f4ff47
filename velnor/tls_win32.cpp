// TLS in the Windows build: Schannel through SSPI over our own non-blocking Winsock socket. Schannel is asked to
// leave the server's certificate to us; the chain and the name are checked by tls_certificate_win32 and judged by
// the shared policy of tls_trust.h before the connection is handed out, as the OpenSSL build does.
#include "velnor/tls.h"

#include "platform/wide_win32.h"
#include "velnor/tls_certificate_win32.h"
#include "velnor/tls_trust.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#define SECURITY_WIN32
#include <schannel.h>
#include <security.h>
#include <sspi.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace velnor {
namespace {

// The longest TLS record: a 5-byte header and at most 2^14 + 2048 bytes. A peer whose record would not fit in this
// is sending something else.
constexpr size_t kMaxRecord = 5 + (1 << 14) + 2048;
// What the handshake may pile up before Schannel has taken a message of it.
constexpr size_t kMaxHandshakeInput = 1 << 18;
// How long a renegotiation asked for in the middle of a read may take.
constexpr int kRenegotiateSeconds = kConnectTimeoutSeconds;

constexpr DWORD kContextFlags = ISC_REQ_SEQUENCE_DETECT | ISC_REQ_REPLAY_DETECT | ISC_REQ_CONFIDENTIALITY |
                                ISC_REQ_ALLOCATE_MEMORY | ISC_REQ_STREAM | ISC_REQ_MANUAL_CRED_VALIDATION |
                                ISC_REQ_USE_SUPPLIED_CREDS;

SOCKET SocketOf(int fd) { return static_cast<SOCKET>(fd); }

// Wine's Schannel is not safe on many threads at once: with dozens of handshakes side by side, AcquireCredentialsHandle
// and the first InitializeSecurityContext failed now and then (SEC_E_INTERNAL_ERROR), a context just made was
// refused (SEC_E_INVALID_HANDLE), a server's signature failed to verify, and once the process crashed inside it.
// Every call that names a handle takes turns here; none of them waits for the network.
std::mutex& SspiLock() {
  static std::mutex lock;
  return lock;
}

// The process's one set of client credentials, acquired on first use and never freed, as the OpenSSL build's one
// context: detached worker threads may still be connecting while the program ends.
const CredHandle* ClientCredentials() {
  static const std::unique_ptr<CredHandle> credentials = []() -> std::unique_ptr<CredHandle> {
    SCHANNEL_CRED cred{};
    cred.dwVersion = SCHANNEL_CRED_VERSION;
    cred.dwFlags = SCH_CRED_MANUAL_CRED_VALIDATION | SCH_CRED_NO_DEFAULT_CREDS;
    TimeStamp expiry;
    wchar_t package[] = UNISP_NAME_W;
    auto handle = std::make_unique<CredHandle>();
    std::lock_guard lock(SspiLock());
    if (AcquireCredentialsHandleW(nullptr, package, SECPKG_CRED_OUTBOUND, nullptr, &cred, nullptr, nullptr,
                                  handle.get(), &expiry) != SEC_E_OK)
      return nullptr;
    return handle;
  }();
  return credentials.get();
}

struct ContextBufferFree {
  void operator()(void* buffer) const { FreeContextBuffer(buffer); }
};
using ContextBuffer = std::unique_ptr<void, ContextBufferFree>;

struct CertificateFree {
  void operator()(PCCERT_CONTEXT certificate) const { CertFreeCertificateContext(certificate); }
};

int MillisecondsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 1 << 30));
}

// Sends all of bytes, waiting for room up to the deadline.
bool SendAll(int fd, const char* bytes, size_t size, int* run_flag, Clock::time_point deadline) {
  while (size > 0) {
    if (!IsRunning(run_flag)) return false;
    const int n = send(SocketOf(fd), bytes, static_cast<int>(std::min<size_t>(size, 1 << 30)), 0);
    if (n > 0) {
      bytes += n;
      size -= static_cast<size_t>(n);
      continue;
    }
    const int error = WSAGetLastError();
    if (error == WSAEINTR) continue;
    if (error != WSAEWOULDBLOCK) return false;
    const int left = MillisecondsUntil(deadline);
    if (left <= 0 || WaitForFd(fd, POLLOUT, run_flag, left) != WaitResult::kReady) return false;
  }
  return true;
}

// Appends what the socket has to input: the count, 0 when the peer closed, -1 on an error, kWouldBlock for nothing.
ssize_t ReceiveInto(int fd, std::vector<char>& input) {
  char chunk[16384];
  for (;;) {
    const int n = recv(SocketOf(fd), chunk, sizeof chunk, 0);
    if (n > 0) {
      input.insert(input.end(), chunk, chunk + n);
      return n;
    }
    if (n == 0) return 0;
    const int error = WSAGetLastError();
    if (error == WSAEINTR) continue;
    return error == WSAEWOULDBLOCK ? kWouldBlock : -1;
  }
}

}  // namespace
}  // namespace velnor

// The header's opaque session: here the Schannel context, the process's credentials and the bytes on either side.
struct ssl_st {
  struct Context {
    Context() = default;
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
    ~Context() {
      if (!made) return;
      std::lock_guard lock(velnor::SspiLock());
      DeleteSecurityContext(&handle);
    }
    CtxtHandle handle{};
    bool made = false;
  };

  CredHandle credentials{};  // a copy of ClientCredentials()'s handle
  Context context;
  std::wstring target;  // the server name (SNI), empty for an address
  int fd = -1;
  SecPkgContext_StreamSizes sizes{};
  std::vector<char> input;  // received, not yet decrypted
  std::string plain;        // decrypted, not yet taken
  size_t plain_taken = 0;
  ssize_t ended = 1;  // 0 once the peer closed or said close_notify, -1 once the connection broke
  int* run_flag = nullptr;  // the reader's, from its last wait: a renegotiation inside a read stops with it
  bool receive_first = true;  // a wait receives before it polls, until a receive finds nothing (as Socket's)
};

namespace velnor {
namespace {

// Runs the handshake from what input holds, reading and sending until Schannel is done. A renegotiation starts
// it again with the bytes DecryptMessage handed back.
bool Handshake(ssl_st& s, int* run_flag, Clock::time_point deadline, bool first) {
  SECURITY_STATUS status = SEC_I_CONTINUE_NEEDED;
  bool need_input = false;  // a renegotiation answers first, with what it was handed
  bool started = !first;
  for (;;) {
    if (need_input) {
      if (s.input.size() > kMaxHandshakeInput) return false;
      const ssize_t n = ReceiveInto(s.fd, s.input);
      if (n == kWouldBlock) {
        const int left = MillisecondsUntil(deadline);
        if (left <= 0 || WaitForFd(s.fd, POLLIN, run_flag, left) != WaitResult::kReady) return false;
        continue;
      }
      if (n <= 0) return false;
      need_input = false;
    }
    SecBuffer in[2] = {{static_cast<unsigned long>(s.input.size()), SECBUFFER_TOKEN, s.input.data()},
                       {0, SECBUFFER_EMPTY, nullptr}};
    SecBufferDesc in_desc{SECBUFFER_VERSION, 2, in};
    SecBuffer out[1] = {{0, SECBUFFER_TOKEN, nullptr}};
    SecBufferDesc out_desc{SECBUFFER_VERSION, 1, out};
    unsigned long attributes = 0;
    TimeStamp expiry;
    wchar_t* target = s.target.empty() ? nullptr : s.target.data();
    {
      std::lock_guard lock(SspiLock());
      status = InitializeSecurityContextW(&s.credentials, started ? &s.context.handle : nullptr, target,
                                          kContextFlags, 0, 0, started ? &in_desc : nullptr, 0,
                                          started ? nullptr : &s.context.handle, &out_desc, &attributes, &expiry);
    }
    if (!started && (status == SEC_I_CONTINUE_NEEDED || status == SEC_E_OK)) s.context.made = true;
    ContextBuffer token(out[0].pvBuffer);
    if (status == SEC_E_INCOMPLETE_MESSAGE) {
      need_input = true;
      continue;
    }
    if (out[0].cbBuffer > 0 && token &&
        !SendAll(s.fd, static_cast<const char*>(token.get()), out[0].cbBuffer, run_flag, deadline))
      return false;
    if (status != SEC_E_OK && status != SEC_I_CONTINUE_NEEDED && status != SEC_I_INCOMPLETE_CREDENTIALS)
      return false;
    if (started) {
      // Bytes after the message Schannel took stay for the next call (or, at the end, are the first application data).
      if (in[1].BufferType == SECBUFFER_EXTRA && in[1].cbBuffer <= s.input.size())
        s.input.erase(s.input.begin(), s.input.end() - in[1].cbBuffer);
      else if (status != SEC_I_INCOMPLETE_CREDENTIALS)
        s.input.clear();
    }
    started = true;
    if (status == SEC_E_OK) break;
    need_input = s.input.empty() && status == SEC_I_CONTINUE_NEEDED;
  }
  std::lock_guard lock(SspiLock());
  return QueryContextAttributesW(&s.context.handle, SECPKG_ATTR_STREAM_SIZES, &s.sizes) == SEC_E_OK;
}

// The policy's decision on the certificate of a finished handshake.
TrustDecision JudgeServer(ssl_st& s, std::string_view host, int port) {
  PCCERT_CONTEXT remote = nullptr;
  CertificateFingerprint fingerprint{};
  SECURITY_STATUS status;
  {
    std::lock_guard lock(SspiLock());
    status = QueryContextAttributesW(&s.context.handle, SECPKG_ATTR_REMOTE_CERT_CONTEXT, &remote);
  }
  if (status != SEC_E_OK || !remote)
    return JudgeCertificate(std::string(), host, port, kCertificateInvalid, fingerprint);  // nothing to remember
  std::unique_ptr<const CERT_CONTEXT, CertificateFree> certificate(remote);
  if (!CertificateSha256(remote, &fingerprint))
    return JudgeCertificate(std::string(), host, port, kCertificateInvalid, fingerprint);
  return JudgeCertificate(host, port, CertificateFaults(remote, host), fingerprint);
}

// Decrypts the records input holds into plain, until one gives data or more bytes are needed. False when the
// connection cannot go on; s.ended tells a close from a failure.
bool Decrypt(ssl_st& s) {
  while (!s.input.empty() && s.plain_taken == s.plain.size()) {
    SecBuffer buffers[4] = {{static_cast<unsigned long>(s.input.size()), SECBUFFER_DATA, s.input.data()},
                            {0, SECBUFFER_EMPTY, nullptr},
                            {0, SECBUFFER_EMPTY, nullptr},
                            {0, SECBUFFER_EMPTY, nullptr}};
    SecBufferDesc desc{SECBUFFER_VERSION, 4, buffers};
    SECURITY_STATUS status;
    {
      std::lock_guard lock(SspiLock());
      status = DecryptMessage(&s.context.handle, &desc, 0, nullptr);
    }
    if (status == SEC_E_INCOMPLETE_MESSAGE) {
      if (s.input.size() < kMaxRecord) return true;
      s.ended = -1;  // a record longer than any TLS record
      return false;
    }
    if (status == SEC_I_CONTEXT_EXPIRED) {
      s.ended = 0;  // close_notify
      s.input.clear();
      return false;
    }
    if (status != SEC_E_OK && status != SEC_I_RENEGOTIATE) {
      s.ended = -1;
      return false;
    }
    // The data is decrypted in place, inside input: copied out before the rest moves down.
    std::string data;
    size_t extra = 0;
    for (const SecBuffer& b : buffers) {
      if (b.BufferType == SECBUFFER_DATA && b.cbBuffer > 0) data.assign(static_cast<char*>(b.pvBuffer), b.cbBuffer);
      if (b.BufferType == SECBUFFER_EXTRA) extra = b.cbBuffer;
    }
    s.plain.erase(0, s.plain_taken);
    s.plain_taken = 0;
    s.plain += data;
    s.input.erase(s.input.begin(), s.input.end() - std::min(extra, s.input.size()));
    if (status == SEC_I_RENEGOTIATE &&
        !Handshake(s, s.run_flag, Clock::now() + std::chrono::seconds(kRenegotiateSeconds), false)) {
      s.ended = -1;
      return false;
    }
  }
  return true;
}

size_t Available(const ssl_st& s) { return s.plain.size() - s.plain_taken; }

// Tells the server the session ends (close_notify), without waiting for its answer.
void SendCloseNotify(ssl_st& s) {
  DWORD type = SCHANNEL_SHUTDOWN;
  SecBuffer control{sizeof type, SECBUFFER_TOKEN, &type};
  SecBufferDesc control_desc{SECBUFFER_VERSION, 1, &control};
  SecBuffer out{0, SECBUFFER_TOKEN, nullptr};
  SecBufferDesc out_desc{SECBUFFER_VERSION, 1, &out};
  unsigned long attributes = 0;
  TimeStamp expiry;
  SECURITY_STATUS status;
  {
    std::lock_guard lock(SspiLock());
    if (ApplyControlToken(&s.context.handle, &control_desc) != SEC_E_OK) return;
    status = InitializeSecurityContextW(&s.credentials, &s.context.handle, nullptr, kContextFlags, 0, 0, nullptr, 0,
                                        nullptr, &out_desc, &attributes, &expiry);
  }
  ContextBuffer token(out.pvBuffer);
  if ((status == SEC_E_OK || status == SEC_I_CONTINUE_NEEDED) && token && out.cbBuffer > 0)
    send(SocketOf(s.fd), static_cast<const char*>(token.get()), static_cast<int>(out.cbBuffer), 0);
}

}  // namespace

int SslInitLibrary() { return ClientCredentials() ? 1 : 0; }

void SslConnection::SessionFree::operator()(ssl_st* session) const {
  if (session->sizes.cbMaximumMessage > 0 && session->ended > 0) SendCloseNotify(*session);
  delete session;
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
  if (timeout_seconds <= 0) timeout_seconds = kConnectTimeoutSeconds;
  // The time-out bounds the handshake as a whole: a server that sends its records a byte now and then is given up.
  const auto deadline = Clock::now() + std::chrono::seconds(timeout_seconds);
  const CredHandle* credentials = ClientCredentials();
  if (!credentials) return c;
  std::unique_ptr<ssl_st, SessionFree> session(new ssl_st);
  session->credentials = *credentials;
  c.socket_ = ConnectTcp(host, port, timeout_seconds, run_flag, nullptr);
  if (!c.socket_.IsOpen()) return c;
  session->fd = c.socket_.fd();
  if (!IsAddressLiteral(host)) session->target = platform::WideFromUtf8(host);
  if (!Handshake(*session, run_flag, deadline, true)) return {};
  TrustDecision decision = JudgeServer(*session, host, port);
  if (!decision.accepted) {
    if (refusal) *refusal = std::move(decision.refusal);
    return {};
  }
  c.session_ = std::move(session);
  return c;
}

WaitResult SslConnection::WaitReadable(int* run_flag, int timeout_ms) {
  if (!IsRunning(run_flag)) return WaitResult::kStopped;
  ssl_st& s = *session_;
  s.run_flag = run_flag;
  if (Available(s) > 0 || s.ended <= 0) return WaitResult::kReady;
  // A whole record may already be waiting in input.
  if (!s.input.empty() && (!Decrypt(s) || Available(s) > 0)) return WaitResult::kReady;
  // Receives before it polls while records have been there when looked for, as the plain socket does.
  while (s.receive_first) {
    const ssize_t n = ReceiveInto(s.fd, s.input);
    if (n == kWouldBlock) {
      s.receive_first = false;
      break;
    }
    if (n <= 0) {
      s.ended = n;  // a close in the middle of a record is a close all the same
      return WaitResult::kReady;
    }
    if (!Decrypt(s) || Available(s) > 0) return WaitResult::kReady;
  }
  return WaitForFd(socket_.fd(), POLLIN, run_flag, timeout_ms);
}

ssize_t SslConnection::Peek(char* out, size_t size) {
  ssl_st& s = *session_;
  while (Available(s) == 0) {
    if (s.ended <= 0) return s.ended;
    if (!Decrypt(s)) return s.ended;
    if (Available(s) > 0) break;
    const ssize_t n = ReceiveInto(s.fd, s.input);
    if (n == kWouldBlock) return kWouldBlock;
    if (n <= 0) {
      s.ended = n;  // a close in the middle of a record is a close all the same
      return n;
    }
  }
  const size_t count = std::min(size, Available(s));
  std::memcpy(out, s.plain.data() + s.plain_taken, count);
  return static_cast<ssize_t>(count);
}

bool SslConnection::Take(size_t count) {
  ssl_st& s = *session_;
  if (count > Available(s)) return false;  // only bytes already peeked are taken
  s.plain_taken += count;
  if (s.plain_taken == s.plain.size()) {
    s.plain.clear();
    s.plain_taken = 0;
  }
  return true;
}

bool SslConnection::Write(std::string_view text, int* run_flag, int timeout_seconds) {
  if (!IsOpen()) return false;
  if (timeout_seconds <= 0) timeout_seconds = kSendTimeoutSeconds;
  ssl_st& s = *session_;
  const SecPkgContext_StreamSizes& sizes = s.sizes;
  std::vector<char> record;
  while (!text.empty()) {
    if (!IsRunning(run_flag)) return false;
    const size_t length = std::min<size_t>(text.size(), sizes.cbMaximumMessage);
    record.resize(sizes.cbHeader + length + sizes.cbTrailer);
    std::memcpy(record.data() + sizes.cbHeader, text.data(), length);
    SecBuffer buffers[4] = {{sizes.cbHeader, SECBUFFER_STREAM_HEADER, record.data()},
                            {static_cast<unsigned long>(length), SECBUFFER_DATA, record.data() + sizes.cbHeader},
                            {sizes.cbTrailer, SECBUFFER_STREAM_TRAILER, record.data() + sizes.cbHeader + length},
                            {0, SECBUFFER_EMPTY, nullptr}};
    SecBufferDesc desc{SECBUFFER_VERSION, 4, buffers};
    {
      std::lock_guard lock(SspiLock());
      if (EncryptMessage(&s.context.handle, 0, &desc, 0) != SEC_E_OK) return false;
    }
    const size_t total = buffers[0].cbBuffer + buffers[1].cbBuffer + buffers[2].cbBuffer;
    // Each wait for room is bounded by the time-out, as the plain socket's sends are.
    size_t sent = 0;
    while (sent < total) {
      const size_t piece = std::min<size_t>(total - sent, 1 << 16);
      if (!SendAll(s.fd, record.data() + sent, piece, run_flag,
                   Clock::now() + std::chrono::seconds(timeout_seconds)))
        return false;
      sent += piece;
    }
    text.remove_prefix(length);
  }
  return true;
}

}  // namespace velnor
