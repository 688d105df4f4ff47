#include "velnor/tls_certificate_win32.h"

#include "platform/wide_win32.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <bcrypt.h>
#include <wininet.h>

#include <cstring>
#include <memory>
#include <string>

namespace velnor {
namespace {

struct ChainFree {
  void operator()(PCCERT_CHAIN_CONTEXT chain) const { CertFreeCertificateChain(chain); }
};
using Chain = std::unique_ptr<const CERT_CHAIN_CONTEXT, ChainFree>;

struct LocalMemoryFree {
  void operator()(void* memory) const { LocalFree(memory); }
};

// The address bytes of an IPv4 or IPv6 literal; empty for a name.
std::string AddressBytes(std::string_view host) {
  const std::string text(host);
  unsigned char bytes[16];
  if (inet_pton(AF_INET, text.c_str(), bytes) == 1) return std::string(reinterpret_cast<char*>(bytes), 4);
  if (inet_pton(AF_INET6, text.c_str(), bytes) == 1) return std::string(reinterpret_cast<char*>(bytes), 16);
  return {};
}

// Whether the certificate's subject alternative names hold the address as an IP address entry. Checked here, not by
// the SSL policy: an address is matched against IP entries only, never against DNS names or the common name.
bool NamesAddress(PCCERT_CONTEXT certificate, const std::string& address) {
  const CERT_INFO* info = certificate->pCertInfo;
  PCERT_EXTENSION extension = CertFindExtension(szOID_SUBJECT_ALT_NAME2, info->cExtension, info->rgExtension);
  if (!extension) return false;
  CERT_ALT_NAME_INFO* names = nullptr;
  DWORD size = 0;
  if (!CryptDecodeObjectEx(X509_ASN_ENCODING, X509_ALTERNATE_NAME, extension->Value.pbData, extension->Value.cbData,
                           CRYPT_DECODE_ALLOC_FLAG, nullptr, &names, &size))
    return false;
  std::unique_ptr<CERT_ALT_NAME_INFO, LocalMemoryFree> owned(names);
  for (DWORD i = 0; i < names->cAltEntry; ++i) {
    const CERT_ALT_NAME_ENTRY& entry = names->rgAltEntry[i];
    if (entry.dwAltNameChoice == CERT_ALT_NAME_IP_ADDRESS && entry.IPAddress.cbData == address.size() &&
        std::memcmp(entry.IPAddress.pbData, address.data(), address.size()) == 0)
      return true;
  }
  return false;
}

// The chain's own trust status: Wine's SSL policy lets an unknown issuer pass, Windows's does not.
unsigned ChainFaults(DWORD status, PCCERT_CONTEXT certificate) {
  unsigned faults = 0;
  if (status & CERT_TRUST_IS_NOT_TIME_VALID)
    faults |= CertVerifyTimeValidity(nullptr, certificate->pCertInfo) < 0 ? kCertificateNotYetValid
                                                                            : kCertificateExpired;
  if (status & (CERT_TRUST_IS_UNTRUSTED_ROOT | CERT_TRUST_IS_PARTIAL_CHAIN)) faults |= kCertificateUnknownIssuer;
  // Revocation is not asked for, and time nesting is no fault of the server's certificate.
  const DWORD known = CERT_TRUST_IS_NOT_TIME_VALID | CERT_TRUST_IS_NOT_TIME_NESTED | CERT_TRUST_IS_UNTRUSTED_ROOT |
                      CERT_TRUST_IS_PARTIAL_CHAIN | CERT_TRUST_REVOCATION_STATUS_UNKNOWN |
                      CERT_TRUST_IS_OFFLINE_REVOCATION;
  if (status & ~known) faults |= kCertificateInvalid;
  return faults;
}

// The SSL policy's verdict for the server's name. Issuer and dates are the chain's to tell (above), so the policy
// is asked to pass them and goes on to the name.
unsigned PolicyFaults(PCCERT_CHAIN_CONTEXT chain, std::string_view host, bool by_address) {
  std::wstring name = by_address ? std::wstring() : platform::WideFromUtf8(host);
  SSL_EXTRA_CERT_CHAIN_POLICY_PARA ssl{};
  ssl.cbSize = sizeof ssl;
  ssl.dwAuthType = AUTHTYPE_SERVER;
  ssl.fdwChecks = SECURITY_FLAG_IGNORE_UNKNOWN_CA | SECURITY_FLAG_IGNORE_CERT_DATE_INVALID |
                  SECURITY_FLAG_IGNORE_REVOCATION | (by_address ? SECURITY_FLAG_IGNORE_CERT_CN_INVALID : 0);
  ssl.pwszServerName = by_address ? nullptr : name.data();
  CERT_CHAIN_POLICY_PARA para{};
  para.cbSize = sizeof para;
  para.pvExtraPolicyPara = &ssl;
  CERT_CHAIN_POLICY_STATUS status{};
  status.cbSize = sizeof status;
  if (!CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, chain, &para, &status)) return kCertificateInvalid;
  switch (static_cast<HRESULT>(status.dwError)) {
    case S_OK:
      return 0;
    case CERT_E_CN_NO_MATCH:
      return kCertificateOtherName;
    case CERT_E_EXPIRED:
      return kCertificateExpired;
    case CERT_E_UNTRUSTEDROOT:
    case CERT_E_UNTRUSTEDCA:
    case CERT_E_CHAINING:
      return kCertificateUnknownIssuer;
    default:
      return kCertificateInvalid;
  }
}

}  // namespace

unsigned CertificateFaults(PCCERT_CONTEXT certificate, std::string_view host) {
  char server_auth[] = szOID_PKIX_KP_SERVER_AUTH;
  LPSTR usages[] = {server_auth};
  CERT_CHAIN_PARA para{};
  para.cbSize = sizeof para;
  para.RequestedUsage.dwType = USAGE_MATCH_TYPE_AND;
  para.RequestedUsage.Usage.cUsageIdentifier = 1;
  para.RequestedUsage.Usage.rgpszUsageIdentifier = usages;
  PCCERT_CHAIN_CONTEXT made = nullptr;
  // The certificates the server sent beside its own are in its store: intermediates for the chain.
  if (!CertGetCertificateChain(nullptr, certificate, nullptr, certificate->hCertStore, &para, 0, nullptr, &made))
    return kCertificateInvalid;
  Chain chain(made);
  const std::string address = AddressBytes(host);
  const bool by_address = !address.empty();
  unsigned faults = ChainFaults(chain->TrustStatus.dwErrorStatus, certificate);
  faults |= PolicyFaults(chain.get(), host, by_address);
  if (by_address && !NamesAddress(certificate, address)) faults |= kCertificateOtherName;
  return faults;
}

bool IsAddressLiteral(std::string_view host) { return !AddressBytes(host).empty(); }

bool CertificateSha256(PCCERT_CONTEXT certificate, CertificateFingerprint* fingerprint) {
  DWORD size = static_cast<DWORD>(fingerprint->size());
  if (CertGetCertificateContextProperty(certificate, CERT_SHA256_HASH_PROP_ID, fingerprint->data(), &size) &&
      size == fingerprint->size())
    return true;
  // Where the store does not know the property: the same hash of the DER bytes.
  size = static_cast<DWORD>(fingerprint->size());
  return CryptHashCertificate2(BCRYPT_SHA256_ALGORITHM, 0, nullptr, certificate->pbCertEncoded,
                               certificate->cbCertEncoded, fingerprint->data(), &size) &&
         size == fingerprint->size();
}

}  // namespace velnor
