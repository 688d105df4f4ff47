/*
 * Connects a velnor client to a server the test controls and forwards each server action to
 * whichever transport was chosen. The constructor fills either tls_ or plain_, and a non-null tls_
 * then steers Send, Close and Received. The suite's certificate folder must exist before Open()
 * builds a pair.
 */
#include "tests/velnor/stream_peer.h"

namespace test {

StreamPeer::StreamPeer(bool tls, const TempDir& dir, bool* ok) {
  *ok = false;
  if (tls) {
    tls_ = std::make_unique<TlsPeer>(dir);
    // Leaves *ok false and client_ unconnected, which Open() turns into a test failure.
    if (!tls_->ready()) return;
    client_ = std::move(velnor::ConnectTls("localhost", tls_->port(), nullptr, 5).connection);
    *ok = client_.IsOpen() && client_.IsTls();
    return;
  }
  plain_ = std::make_unique<LinePeer>();
  velnor::Ipv4Address local = 0;
  velnor::ParseIpv4("127.0.0.1", &local);
  client_ = std::move(velnor::ConnectPlain(local, plain_->port(), nullptr, 5).connection);
  *ok = client_.IsOpen() && !client_.IsTls() && plain_->Accept();
}

void StreamPeer::Send(std::string_view bytes) {
  if (tls_) {
    tls_->Send(bytes);
  } else {
    plain_->Send(bytes);
  }
}

void StreamPeer::Close() {
  if (tls_) {
    tls_->CloseInput();
  } else {
    plain_->Close();
  }
}

std::string StreamPeer::Received(std::string_view until) {
  return tls_ ? tls_->Output(until) : plain_->ReceiveUntil(until);
}

TempDir* PlainAndTlsTest::dir_ = nullptr;

void PlainAndTlsTest::SetUpTestSuite() {
  // One folder serves the whole suite, so the key and certificate are made once and not for each
  // test.
  dir_ = new TempDir("transport");
  ASSERT_TRUE(MakeCertificate(*dir_));
}

void PlainAndTlsTest::TearDownTestSuite() {
  delete dir_;
  dir_ = nullptr;
}

void PlainAndTlsTest::Open() {
  bool ok = false;
  peer = std::make_unique<StreamPeer>(GetParam(), *dir_, &ok);
  ASSERT_TRUE(ok);
}

std::string TransportName(const ::testing::TestParamInfo<bool>& info) { return info.param ? "Tls" : "Plain"; }

}  // namespace test
