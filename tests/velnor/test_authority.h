// Certificates for the TLS test peers. Every test program that links this trusts one certificate authority of its
// own, made and handed to the TLS library's trust store (test_authority_system.h) before its first test, whichever
// test starts the first TLS connection.
#pragma once

#include <string>

namespace test {

struct CertificateSpec {
  std::string names = "DNS:localhost,IP:127.0.0.1";  // the subjectAltName
  int days = 1;                                        // valid from now on for so many days; -1: expired yesterday
  bool self_signed = false;                            // signed by its own key instead of the test authority
};

// Writes cert.pem and key.pem into folder; false when openssl failed.
bool IssueCertificate(const std::string& folder, const CertificateSpec& spec = {});

// The certificate file's SHA-256 fingerprint as openssl prints it ("5C:75:..."); "" when it cannot be read.
std::string CertificateFingerprint(const std::string& certificate_file);

}  // namespace test
