// What the Windows build finds wrong with a server's certificate: the chain built by CryptoAPI against the system's
// stores, the SSL policy and the host connected to, as the fault bits of tls_trust.h.
#pragma once

#include "velnor/tls_trust.h"

#include <windows.h>
#include <wincrypt.h>

#include <string_view>

namespace velnor {

// The faults of certificate (with the certificates the server sent beside it in its store) for host, a DNS name or
// an IP address; 0 when it verified.
unsigned CertificateFaults(PCCERT_CONTEXT certificate, std::string_view host);

// Whether host is an IPv4 or IPv6 address rather than a name.
bool IsAddressLiteral(std::string_view host);

// The SHA-256 fingerprint of the certificate's DER bytes; false when it cannot be had.
bool CertificateSha256(PCCERT_CONTEXT certificate, CertificateFingerprint* fingerprint);

}  // namespace velnor
