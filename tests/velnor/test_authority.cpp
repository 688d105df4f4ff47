#include "tests/velnor/test_authority.h"

#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace test {
namespace {

const std::string kKeyOptions = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// The authority's folder with ca.pem and ca.key, made on first use, and SSL_CERT_FILE naming its certificate.
struct AuthorityFolder {
  AuthorityFolder() {
    if (Shell("openssl req -x509 " + kKeyOptions + " -subj '/CN=Torvane test authority' -days 30 -keyout " +
              Quoted(dir / "ca.key") + " -out " + Quoted(dir / "ca.pem") + " >/dev/null 2>&1") == 0)
      setenv("SSL_CERT_FILE", (dir / "ca.pem").c_str(), 1);
  }
  TempDir dir{"test-authority"};
};

const TempDir& Authority() {
  static const AuthorityFolder authority;
  return authority.dir;
}

// Makes the authority before the first test runs.
class AuthorityEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { ASSERT_EQ(ReadFile(Authority() / "ca.pem").empty(), false) << "openssl made no authority"; }
};
[[maybe_unused]] ::testing::Environment* const kAuthority =
    ::testing::AddGlobalTestEnvironment(new AuthorityEnvironment);

}  // namespace

bool IssueCertificate(const std::string& folder, const CertificateSpec& spec) {
  const std::string cert = Quoted(folder + "/cert.pem"), key = Quoted(folder + "/key.pem");
  const std::string extensions = folder + "/extensions.cnf";
  WriteFile(extensions, "subjectAltName=" + spec.names + "\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
  const std::string request = Quoted(folder + "/request.csr");
  const std::string signer = spec.self_signed ? " -signkey " + key
                                              : " -CA " + Quoted(Authority() / "ca.pem") + " -CAkey " +
                                                    Quoted(Authority() / "ca.key");
  return Shell("openssl req -new " + kKeyOptions + " -subj /CN=localhost -keyout " + key + " -out " + request +
               " >/dev/null 2>&1 && openssl x509 -req -in " + request + signer + " -days " +
               std::to_string(spec.days) + " -extfile " + Quoted(extensions) + " -out " + cert + " >/dev/null 2>&1") ==
         0;
}

std::string CertificateFingerprint(const std::string& certificate_file) {
  TempDir scratch("fingerprint");
  if (Shell("openssl x509 -noout -fingerprint -sha256 -in " + Quoted(certificate_file) + " > " +
            Quoted(scratch / "out") + " 2>/dev/null") != 0)
    return {};
  std::string line = ReadFile(scratch / "out");  // "sha256 Fingerprint=5C:75:...\n"
  const size_t equals = line.find('=');
  if (equals == std::string::npos) return {};
  line = line.substr(equals + 1);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

}  // namespace test
