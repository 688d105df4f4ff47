// Which server certificates a TLS connection goes on with, the same in both builds. The platform's TLS code (OpenSSL
// here, Schannel on Windows) verifies the chain against the system's trust store and the certificate against the
// host connected to, and hands what it found here, before anything is sent over the connection:
// - a certificate that verified is accepted;
// - one that did not is accepted when it is the one first seen for that host and port, and refused when another one
//   was seen there first, or when a certificate that verified was seen there before. So a relay with a certificate
//   of its own (self-signed, an internal authority) keeps working, and a certificate put in its place is refused.
//
// The trust file remembers what was seen, one line per server, in an ini file ("certificates.ini" in the data folder):
//   [Certificates]
//   mail.example.org:465=verified
//   192.168.1.5:995=5C:75:41:87:...:D6:93
// "verified": a certificate that verified was seen there, so every later one must verify. Otherwise the SHA-256
// fingerprint of the certificate accepted at first sight (as `openssl x509 -noout -fingerprint -sha256` prints it).
// Removing a line makes the server's next certificate a new first sight. Writers in several threads and processes
// take turns; the file is replaced whole, never seen half written.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace velnor {

// What the verification found wrong with a server's certificate, as bits; 0 when it verified.
enum CertificateFault : unsigned {
  kCertificateExpired = 1u << 0,
  kCertificateNotYetValid = 1u << 1,
  kCertificateOtherName = 1u << 2,      // issued for another host name or address than the one connected to
  kCertificateUnknownIssuer = 1u << 3,  // self-signed, or its chain ends at no authority the system trusts
  kCertificateInvalid = 1u << 4,        // any other fault: a bad signature, a wrong purpose, no certificate at all
};

// SHA-256 of the certificate's DER bytes.
using CertificateFingerprint = std::array<unsigned char, 32>;

struct TrustDecision {
  bool accepted = false;
  std::string refusal;  // why it was refused ("expired", "changed since first seen", ...); "" when accepted
};

// The trust file every connection of the process uses (the SslTrustFile export sets it). Until one is set, and after
// "", nothing is remembered and only certificates that verify are accepted.
void SetTrustFile(std::string path);
std::string TrustFile();

// The decision on the certificate that host:port presented, given the faults the verification found and its
// fingerprint, with the trust file set above; a first sight is accepted only once it is recorded.
TrustDecision JudgeCertificate(std::string_view host, int port, unsigned faults,
                               const CertificateFingerprint& fingerprint);
// The same with the trust file named ("" for none).
TrustDecision JudgeCertificate(const std::string& trust_file, std::string_view host, int port, unsigned faults,
                               const CertificateFingerprint& fingerprint);

// "5C:75:..." (upper-case hex pairs joined by colons), as stored.
std::string FingerprintText(const CertificateFingerprint& fingerprint);

}  // namespace velnor
