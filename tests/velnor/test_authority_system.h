// How the test authority reaches openssl and the trust store in each build: on Linux a shell and SSL_CERT_FILE; in
// the Windows build, Unix programs started through Wine and the prefix's machine Root store, which Schannel trusts.
#pragma once

#include <string>

namespace test {

// Runs a shell command line that calls openssl; its exit code.
int RunTool(const std::string& command);

// openssl's options for a new key of the authority or a peer.
std::string KeyOptions();

// Makes the TLS library trust the authority's certificate (a PEM file) and nothing else that tests make.
bool TrustAuthority(const std::string& certificate_file);

}  // namespace test
