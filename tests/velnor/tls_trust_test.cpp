// Which server certificates are accepted, given what the verification found: the trust file's first sights, the
// servers seen with a certificate that verified, and the reasons given for a refusal. No TLS: the platform's half
// (tls_test) hands over the same faults and fingerprints.
#include "velnor/tls_trust.h"

#include "platform/ini.h"
#include "tests/support/temp_dir.h"
#include "velnor/velnor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

using namespace velnor;

namespace {

CertificateFingerprint Print(unsigned char seed) {
  CertificateFingerprint print{};
  for (size_t i = 0; i < print.size(); ++i) print[i] = static_cast<unsigned char>(seed + i);
  return print;
}

class TlsTrust : public ::testing::Test {
 protected:
  std::string Stored(const std::string& server) const {
    return platform::ReadIniValue(file_, "Certificates", server).value_or("(none)");
  }

  test::TempDir dir_{"trust"};
  const std::string file_ = dir_ / "certificates.ini";
};

}  // namespace

TEST(TlsTrustText, FingerprintsReadAsOpensslPrintsThem) {
  EXPECT_EQ(FingerprintText(Print(0xF0)),
            "F0:F1:F2:F3:F4:F5:F6:F7:F8:F9:FA:FB:FC:FD:FE:FF:00:01:02:03:04:05:06:07:08:09:0A:0B:0C:0D:0E:0F");
}

// Without a trust file nothing is remembered: what verifies passes, anything else is refused with what was wrong.
TEST_F(TlsTrust, WithoutATrustFileOnlyAVerifiedCertificatePasses) {
  struct Case {
    unsigned faults;
    const char* refusal;
  } cases[] = {
      {0, ""},
      {kCertificateExpired, "expired"},
      {kCertificateNotYetValid, "not valid yet"},
      {kCertificateOtherName, "issued for another name"},
      {kCertificateUnknownIssuer, "unknown issuer"},
      {kCertificateInvalid, "does not verify"},
      {kCertificateUnknownIssuer | kCertificateOtherName | kCertificateExpired,
       "unknown issuer, issued for another name, expired"},
  };
  for (const Case& c : cases) {
    for (int twice = 0; twice < 2; ++twice) {
      TrustDecision decision = JudgeCertificate("", "mail.example.test", 465, c.faults, Print(1));
      EXPECT_EQ(decision.accepted, c.faults == 0) << c.refusal;
      EXPECT_EQ(decision.refusal, c.refusal);
    }
  }
}

TEST_F(TlsTrust, TheFirstCertificateSeenIsPinnedPerHostAndPort) {
  const std::string changed = "changed since first seen (unknown issuer); remove the line 127.0.0.1:465 from " +
                              file_ + " to accept the new one";
  struct Step {
    const char* host;
    int port;
    unsigned char print;
    bool accepted;
    std::string refusal;
  } steps[] = {
      {"127.0.0.1", 465, 1, true, ""},        // first sight
      {"127.0.0.1", 465, 1, true, ""},        // the same again
      {"127.0.0.1", 465, 2, false, changed},  // another one in its place
      {"127.0.0.1", 465, 1, true, ""},        // the first one is still good
      {"127.0.0.1", 995, 2, true, ""},        // another port is another server
      {"Mail.Example.TEST", 465, 3, true, ""},
      {"mail.example.test ", 465, 3, true, ""},  // names in any case are one server
      {"mail.example.test", 465, 4, false, ""},
  };
  for (const Step& s : steps) {
    TrustDecision decision = JudgeCertificate(file_, s.host, s.port, kCertificateUnknownIssuer, Print(s.print));
    EXPECT_EQ(decision.accepted, s.accepted) << s.host << ":" << s.port << " #" << int(s.print);
    if (!s.refusal.empty()) {
      EXPECT_EQ(decision.refusal, s.refusal);
    }
    if (!s.accepted) {
      EXPECT_NE(decision.refusal.find("changed since first seen"), std::string::npos) << decision.refusal;
    }
  }
  EXPECT_EQ(Stored("127.0.0.1:465"), FingerprintText(Print(1)));
  EXPECT_EQ(Stored("127.0.0.1:995"), FingerprintText(Print(2)));
  EXPECT_EQ(Stored("mail.example.test:465"), FingerprintText(Print(3)));
  // The file says what it is to whoever opens it.
  const std::string text = test::ReadFile(file_);
  EXPECT_EQ(text.rfind("; TLS server certificates", 0), 0u) << text;
  EXPECT_NE(text.find("[Certificates]\r\n127.0.0.1:465=" + FingerprintText(Print(1)) + "\r\n"), std::string::npos)
      << text;
}

// A server once seen with a certificate that verified must keep showing one: else anyone between could present a
// certificate of their own as a first sight.
TEST_F(TlsTrust, AServerSeenVerifiedIsNeverPinnedLater) {
  EXPECT_TRUE(JudgeCertificate(file_, "relay.example.test", 465, 0, Print(1)).accepted);
  EXPECT_EQ(Stored("relay.example.test:465"), "verified");
  struct Case {
    unsigned faults;
    const char* refusal;
  } cases[] = {
      {kCertificateUnknownIssuer, "unknown issuer"},
      {kCertificateExpired, "expired"},
      {kCertificateOtherName, "issued for another name"},
  };
  for (const Case& c : cases) {
    TrustDecision decision = JudgeCertificate(file_, "relay.example.test", 465, c.faults, Print(2));
    EXPECT_FALSE(decision.accepted) << c.refusal;
    EXPECT_EQ(decision.refusal, c.refusal);
  }
  EXPECT_EQ(Stored("relay.example.test:465"), "verified");
  // A renewed certificate that verifies is accepted as any that verifies.
  EXPECT_TRUE(JudgeCertificate(file_, "relay.example.test", 465, 0, Print(3)).accepted);

  // A pinned server that comes with a verified certificate is held to verification from then on.
  EXPECT_TRUE(JudgeCertificate(file_, "own.example.test", 465, kCertificateUnknownIssuer, Print(4)).accepted);
  EXPECT_TRUE(JudgeCertificate(file_, "own.example.test", 465, 0, Print(5)).accepted);
  EXPECT_EQ(Stored("own.example.test:465"), "verified");
  EXPECT_FALSE(JudgeCertificate(file_, "own.example.test", 465, kCertificateUnknownIssuer, Print(4)).accepted);
}

// A first sight that cannot be remembered is refused: else every later certificate would be a first sight too.
TEST_F(TlsTrust, AFirstSightThatCannotBeRecordedIsRefused) {
  const std::string missing = (dir_.path() / "no-such-folder" / "certificates.ini").string();
  TrustDecision decision = JudgeCertificate(missing, "127.0.0.1", 465, kCertificateUnknownIssuer, Print(1));
  EXPECT_FALSE(decision.accepted);
  EXPECT_EQ(decision.refusal, "unknown issuer, and could not be recorded in " + missing);
  EXPECT_TRUE(JudgeCertificate(missing, "127.0.0.1", 465, 0, Print(1)).accepted);

  std::filesystem::create_directory(file_);  // a folder where the file should be: it cannot be read
  decision = JudgeCertificate(file_, "127.0.0.1", 465, kCertificateExpired, Print(1));
  EXPECT_FALSE(decision.accepted);
  EXPECT_EQ(decision.refusal, "expired, and " + file_ + " could not be read");
  EXPECT_TRUE(JudgeCertificate(file_, "127.0.0.1", 465, 0, Print(1)).accepted);
}

// Send threads connect to one relay at once: of many first sights together, exactly one is first, and every other
// server's line stays as it was.
TEST_F(TlsTrust, OfManyFirstSightsAtOnceOneWins) {
  ASSERT_TRUE(JudgeCertificate(file_, "other.example.test", 25, kCertificateUnknownIssuer, Print(200)).accepted);
  constexpr int kThreads = 16;
  std::atomic<int> ready = 0;
  std::vector<int> accepted(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      ++ready;
      while (ready < kThreads) std::this_thread::yield();
      accepted[i] = JudgeCertificate(file_, "relay.example.test", 465, kCertificateUnknownIssuer,
                                     Print(static_cast<unsigned char>(i)))
                        .accepted;
    });
  }
  for (std::thread& t : threads) t.join();
  int winners = 0, winner = -1;
  for (int i = 0; i < kThreads; ++i) {
    if (accepted[i]) winner = i, ++winners;
  }
  ASSERT_EQ(winners, 1);
  EXPECT_EQ(Stored("relay.example.test:465"), FingerprintText(Print(static_cast<unsigned char>(winner))));
  EXPECT_EQ(Stored("other.example.test:25"), FingerprintText(Print(200)));
}

// The export sets the file every connection of the process is judged with; an empty path turns first sights off.
TEST_F(TlsTrust, TheExportSetsTheFileOfTheProcess) {
  EXPECT_EQ(SslTrustFile(file_.c_str()), 1);
  EXPECT_EQ(TrustFile(), file_);
  EXPECT_TRUE(JudgeCertificate("127.0.0.1", 587, kCertificateUnknownIssuer, Print(7)).accepted);
  EXPECT_EQ(Stored("127.0.0.1:587"), FingerprintText(Print(7)));
  EXPECT_EQ(SslTrustFile(nullptr), 0);
  EXPECT_EQ(TrustFile(), "");
  EXPECT_FALSE(JudgeCertificate("127.0.0.1", 587, kCertificateUnknownIssuer, Print(7)).accepted);
}
