#include "tests/velnor/test_authority_system.h"

#include "tests/support/process.h"

#include <cstdlib>

namespace test {

int RunTool(const std::string& command) { return Shell(command); }

std::string KeyOptions() { return "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes"; }

// OpenSSL's default trust store, read at the library's first connection, is this file alone.
bool TrustAuthority(const std::string& certificate_file) {
  return setenv("SSL_CERT_FILE", certificate_file.c_str(), 1) == 0;
}

}  // namespace test
