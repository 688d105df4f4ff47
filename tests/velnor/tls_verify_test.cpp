// Server certificates over real handshakes with openssl s_server: what verifies against the trust store (the test
// authority, through SSL_CERT_FILE) and the host connected to, what a first sight pins, and the reason every TLS path
// of the library reports for a refused certificate, with nothing of the conversation sent.
#include "velnor/tls.h"
#include "velnor/tls_trust.h"
#include "velnor/velnor.h"

#include "platform/ini.h"
#include "tests/support/temp_dir.h"
#include "tests/velnor/test_authority.h"
#include "tests/velnor/tls_peer.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace velnor;

namespace {

// A peer presenting a certificate made to spec, in a folder of its own.
struct CertifiedPeer {
  explicit CertifiedPeer(const test::CertificateSpec& spec, int port = 0) {
    made = test::IssueCertificate(dir.path().string(), spec);
    if (made) peer.emplace(dir, port);
  }
  bool ready() const { return made && peer && peer->ready(); }
  int port() const { return peer->port(); }
  std::string Fingerprint() const { return test::CertificateFingerprint(dir / "cert.pem"); }

  test::TempDir dir{"peer"};
  bool made = false;
  std::optional<test::TlsPeer> peer;
};

struct Outcome {
  bool open;
  std::string refusal;
  bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* os) { *os << "{" << o.open << ", \"" << o.refusal << "\"}"; }

Outcome Connect(const char* host, int port) {
  Outcome outcome{false, "(not set)"};
  outcome.open = SslConnection::Connect(host, port, nullptr, 5, &outcome.refusal).IsOpen();
  return outcome;
}

class TlsVerify : public ::testing::Test {
 protected:
  void TearDown() override { SetTrustFile(""); }

  std::string Stored(const std::string& server) const {
    return platform::ReadIniValue(trust_file_, "Certificates", server).value_or("(none)");
  }

  test::TempDir data_{"data"};
  const std::string trust_file_ = data_ / "certificates.ini";
};

}  // namespace

// Without a trust file only what verifies passes; the name is checked as a DNS name, an address as an IP address.
TEST_F(TlsVerify, OnlyACertificateThatVerifiesForTheHostPasses) {
  struct Case {
    test::CertificateSpec spec;
    const char* host;
    Outcome outcome;
  } cases[] = {
      {{}, "127.0.0.1", {true, ""}},
      {{}, "localhost", {true, ""}},
      {{.days = -1}, "127.0.0.1", {false, "expired"}},
      {{.names = "DNS:other.test"}, "localhost", {false, "issued for another name"}},
      {{.names = "DNS:localhost"}, "127.0.0.1", {false, "issued for another name"}},
      {{.names = "DNS:127.0.0.1"}, "127.0.0.1", {false, "issued for another name"}},  // an address is no DNS name
      {{.names = "DNS:localhost,IP:127.0.0.2"}, "127.0.0.1", {false, "issued for another name"}},
      {{.self_signed = true}, "127.0.0.1", {false, "unknown issuer"}},
      {{.days = -1, .self_signed = true}, "localhost", {false, "unknown issuer, expired"}},
  };
  for (const Case& c : cases) {
    CertifiedPeer server(c.spec);
    ASSERT_TRUE(server.ready()) << c.spec.names;
    EXPECT_EQ(Connect(c.host, server.port()), c.outcome)
        << c.spec.names << " days " << c.spec.days << " via " << c.host;
  }
}

TEST_F(TlsVerify, ASelfSignedCertificateIsPinnedAtFirstSightAndAnotherRefused) {
  SetTrustFile(trust_file_);
  auto first = std::make_unique<CertifiedPeer>(test::CertificateSpec{.self_signed = true});
  ASSERT_TRUE(first->ready());
  const int port = first->port();
  const std::string server = "127.0.0.1:" + std::to_string(port);
  EXPECT_EQ(Connect("127.0.0.1", port), (Outcome{true, ""}));
  // The fingerprint as openssl itself prints it for the certificate file.
  ASSERT_NE(first->Fingerprint(), "");
  EXPECT_EQ(Stored(server), first->Fingerprint());
  EXPECT_EQ(Connect("127.0.0.1", port), (Outcome{true, ""}));

  first.reset();
  CertifiedPeer second(test::CertificateSpec{.self_signed = true}, port);
  ASSERT_TRUE(second.ready());
  EXPECT_EQ(Connect("127.0.0.1", port),
            (Outcome{false, "changed since first seen (unknown issuer); remove the line " + server + " from " +
                                trust_file_ + " to accept the new one"}));
  EXPECT_NE(Stored(server), second.Fingerprint());
}

// Certificates that verify are accepted whatever the trust file says, and the server is then held to verification:
// a certificate of someone else's in its place is refused, not pinned as a first sight.
TEST_F(TlsVerify, AServerThatVerifiedCannotBeStoodInForBySelfSignedOne) {
  SetTrustFile(trust_file_);
  auto genuine = std::make_unique<CertifiedPeer>(test::CertificateSpec{});
  ASSERT_TRUE(genuine->ready());
  const int port = genuine->port();
  EXPECT_EQ(Connect("localhost", port), (Outcome{true, ""}));
  EXPECT_EQ(Stored("localhost:" + std::to_string(port)), "verified");

  genuine.reset();
  CertifiedPeer impostor(test::CertificateSpec{.self_signed = true}, port);
  ASSERT_TRUE(impostor.ready());
  EXPECT_EQ(Connect("localhost", port), (Outcome{false, "unknown issuer"}));
}

// Every TLS path of the library gives the reason, and sends nothing of its conversation to a refused server.
TEST_F(TlsVerify, EachPathReportsTheRefusalAndSendsNothing) {
  CertifiedPeer server(test::CertificateSpec{.days = -1});
  ASSERT_TRUE(server.ready());
  const std::string port = std::to_string(server.port());

  char buffer[1024];
  EXPECT_EQ(SMTPTest("me@sender.test", "127.0.0.1", server.port(), 1, 1, "me@sender.test", "s3cret", "", buffer,
                     sizeof buffer),
            -2);
  EXPECT_STREQ(buffer, ("CONNECT (127.0.0.1:" + port + "): SSL certificate refused: expired\r\n").c_str());

  const std::string pop3_text = "SSL certificate of 127.0.0.1:" + port + " refused: expired\r\n";
  EXPECT_EQ(Pop3Detect("127.0.0.1", server.port(), 1, "user", "secret", buffer, sizeof buffer), 0);
  EXPECT_EQ(buffer, pop3_text);

  int handle = Pop3Start("refused mailbox", 0);
  ASSERT_GT(handle, 0);
  EXPECT_EQ(Pop3CONNECT(handle, "127.0.0.1", server.port(), 1, "user", "secret"), 0);
  Pop3QueryLog(handle, 1, buffer, sizeof buffer);
  EXPECT_NE(std::string(buffer).find("RECV: " + pop3_text), std::string::npos) << buffer;
  Pop3Clear(handle);

  // Three handshakes, and not a byte of SMTP or POP3 after any of them.
  const std::string seen = server.peer->Output("no such text", 500);
  EXPECT_EQ(seen.find("EHLO"), std::string::npos) << seen;
  EXPECT_EQ(seen.find("USER"), std::string::npos) << seen;
}
