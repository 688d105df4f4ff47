#include "tests/velnor/test_authority_system.h"

#include "tests/support/temp_dir.h"
#include "tests/velnor/unix_tool_win32.h"

#include <windows.h>
#include <wincrypt.h>

#include <vector>

namespace test {

int RunTool(const std::string& command) { return RunUnixShell(command); }

// RSA: Wine 8's crypt32 now and then finds a good ECDSA signature bad (TRUST_E_CERT_SIGNATURE, the chain's
// CERT_TRUST_IS_NOT_SIGNATURE_VALID), which would make a certificate that verifies look forged.
std::string KeyOptions() { return "-newkey rsa:2048 -nodes"; }

// Crypt32 ignores SSL_CERT_FILE: the authority goes into the machine's Root store, which the prefix keeps in its
// registry. Each run's authority is a new one; those of earlier runs stay trusted, their keys gone with their folders.
bool TrustAuthority(const std::string& certificate_file) {
  const std::string pem = ReadFile(certificate_file);
  DWORD size = 0;
  if (pem.empty() || !CryptStringToBinaryA(pem.data(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER,
                                           nullptr, &size, nullptr, nullptr))
    return false;
  std::vector<BYTE> der(size);
  if (!CryptStringToBinaryA(pem.data(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER, der.data(), &size,
                            nullptr, nullptr))
    return false;
  HCERTSTORE root = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, L"Root");
  if (!root) return false;
  const bool added = CertAddEncodedCertificateToStore(root, X509_ASN_ENCODING, der.data(), size,
                                                      CERT_STORE_ADD_REPLACE_EXISTING, nullptr);
  CertCloseStore(root, 0);
  return added;
}

}  // namespace test
