/*
 * Creates a certificate authority once per test program and uses it to sign the certificates that
 * peers ask for, by running openssl command lines. The first call to Made() does the work; a
 * global test environment forces that call before any test and fails if the authority is absent or
 * untrusted. Later certificates are signed with the key kept in the same folder.
 */
#include "tests/velnor/test_authority.h"

#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/velnor/test_authority_system.h"

#include <gtest/gtest.h>

namespace test {
namespace {

std::string Quoted(const std::string& path) { return "'" + PeerPath(path) + "'"; }

// The authority's folder with ca.pem and ca.key, made on first use, and trusted by the TLS library.
struct AuthorityFolder {
  AuthorityFolder() {
    // On failure trusted stays false and the environment's SetUp reports it, since a constructor
    // has no result to return.
    if (RunTool("openssl req -x509 " + KeyOptions() + " -subj '/CN=Torvane test authority' -days 30 -keyout " +
              Quoted(dir / "ca.key") + " -out " + Quoted(dir / "ca.pem") + " >/dev/null 2>&1") == 0)
      trusted = TrustAuthority(dir / "ca.pem");
  }
  TempDir dir{"test-authority"};
  bool trusted = false;
};

const AuthorityFolder& Made() {
  // A function-local static is built once even when several threads call first, and it keeps the
  // folder until the program exits.
  static const AuthorityFolder authority;
  return authority;
}

const TempDir& Authority() { return Made().dir; }

// Makes the authority before the first test runs.
class AuthorityEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_EQ(ReadFile(Authority() / "ca.pem").empty(), false) << "openssl made no authority";
    ASSERT_TRUE(Made().trusted) << "the TLS library does not trust the authority";
  }
};
// Registered during static initialisation, so it is in place before main runs the tests.
// GoogleTest owns and deletes the object.
[[maybe_unused]] ::testing::Environment* const kAuthority =
    ::testing::AddGlobalTestEnvironment(new AuthorityEnvironment);

}  // namespace

bool IssueCertificate(const std::string& folder, const CertificateSpec& spec) {
  const std::string cert = Quoted(folder + "/cert.pem"), key = Quoted(folder + "/key.pem");
  const std::string extensions = folder + "/extensions.cnf";
  // The extensions go in through a file at signing time, because openssl x509 -req does not copy
  // them from the request by default.
  WriteFile(extensions, "subjectAltName=" + spec.names + "\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
  const std::string request = Quoted(folder + "/request.csr");
  const std::string signer = spec.self_signed ? " -signkey " + key
                                              : " -CA " + Quoted(Authority() / "ca.pem") + " -CAkey " +
                                                    Quoted(Authority() / "ca.key");
  // The && makes the exit code cover both steps: a failed key or request skips the signing and
  // returns false.
  return RunTool("openssl req -new " + KeyOptions() + " -subj /CN=localhost -keyout " + key + " -out " + request +
               " >/dev/null 2>&1 && openssl x509 -req -in " + request + signer + " -days " +
               std::to_string(spec.days) + " -extfile " + Quoted(extensions) + " -out " + cert + " >/dev/null 2>&1") ==
         0;
}

std::string CertificateFingerprint(const std::string& certificate_file) {
  TempDir scratch("fingerprint");
  if (RunTool("openssl x509 -noout -fingerprint -sha256 -in " + Quoted(certificate_file) + " > " +
            Quoted(scratch / "out") + " 2>/dev/null") != 0)
    return {};
  std::string line = ReadFile(scratch / "out");  // "sha256 Fingerprint=5C:75:...\n"
  // Keeps what follows the first '=', so the label before it and the line end after it do not
  // reach the caller.
  const size_t equals = line.find('=');
  if (equals == std::string::npos) return {};
  line = line.substr(equals + 1);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

}  // namespace test
