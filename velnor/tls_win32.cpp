// TLS in the Windows build: not available yet (it is to run on Schannel, judging each server certificate with
// JudgeCertificate of tls_trust.h). Every TLS connection fails at once, as a TLS library that cannot start:
// SslInitLibrary answers 0 and no session is ever made.
#include "velnor/tls.h"

namespace velnor {

int SslInitLibrary() { return 0; }

void SslConnection::SessionFree::operator()(ssl_st*) const {}

SslConnection& SslConnection::operator=(SslConnection&& other) noexcept {
  if (this != &other) {
    session_.reset();
    socket_ = std::move(other.socket_);
    session_ = std::move(other.session_);
    want_ = std::exchange(other.want_, 0);
  }
  return *this;
}

SslConnection SslConnection::Connect(std::string_view, int, int*, int, std::string* refusal) {
  if (refusal) refusal->clear();
  return {};
}

WaitResult SslConnection::WaitReadable(int*, int) { return WaitResult::kStopped; }

ssize_t SslConnection::Peek(char*, size_t) { return -1; }

bool SslConnection::Take(size_t) { return false; }

bool SslConnection::Write(std::string_view, int*, int) { return false; }

}  // namespace velnor
