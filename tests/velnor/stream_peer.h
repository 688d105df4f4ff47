// A client Connection and the server end the test plays, plain (a LinePeer) or TLS (openssl s_server), so one test
// runs over both transports.
#pragma once

#include "velnor/connection.h"

#include "tests/support/temp_dir.h"
#include "tests/velnor/line_peer.h"
#include "tests/velnor/tls_peer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

namespace test {

class StreamPeer {
 public:
  // dir holds the certificate for TLS (MakeCertificate). *ok tells whether both ends are connected.
  StreamPeer(bool tls, const TempDir& dir, bool* ok);

  velnor::Connection& client() { return client_; }
  // Bytes for the server to send.
  void Send(std::string_view bytes);
  // The server closes its end.
  void Close();
  // What the client sent, once it holds `until` (or after 5 s).
  std::string Received(std::string_view until);

 private:
  std::unique_ptr<LinePeer> plain_;
  std::unique_ptr<TlsPeer> tls_;
  velnor::Connection client_;
};

// A test that runs over both transports: its parameter is true for TLS. Open() makes a fresh pair of ends.
class PlainAndTlsTest : public ::testing::TestWithParam<bool> {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void Open();

  std::unique_ptr<StreamPeer> peer;

 private:
  static TempDir* dir_;  // the server's certificate
};

// "Plain" or "Tls", for INSTANTIATE_TEST_SUITE_P.
std::string TransportName(const ::testing::TestParamInfo<bool>& info);

}  // namespace test
