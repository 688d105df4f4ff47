#include "velnor/tls_trust.h"

#include "platform/ini.h"
#include "platform/text.h"
#include "velnor/failure.h"
#include "velnor/text_util.h"
#include "velnor/velnor.h"

#include <mutex>
#include <optional>
#include <utility>

namespace velnor {
namespace {

constexpr std::string_view kSection = "Certificates";
constexpr std::string_view kVerified = "verified";
// A new trust file starts with what it is, for whoever opens it.
constexpr std::string_view kNewFile =
    "; TLS server certificates seen by this program, one line per server (host:port). \"verified\": a certificate\r\n"
    "; that verified was seen there, and later ones must verify too. Otherwise the SHA-256 fingerprint of the\r\n"
    "; certificate accepted at first sight; another one is refused. Remove a line to accept that server's next\r\n"
    "; certificate as new.\r\n"
    "[Certificates]\r\n";

struct TrustSetting {
  std::mutex lock;
  std::string file;
};

TrustSetting& Setting() {
  static TrustSetting setting;
  return setting;
}

// The faults' texts in a fixed order, joined by ", ".
std::string FaultText(unsigned faults) {
  constexpr std::pair<unsigned, Failure> kFaults[] = {
      {kCertificateUnknownIssuer, Failure::kTlsUnknownIssuer}, {kCertificateOtherName, Failure::kTlsOtherName},
      {kCertificateExpired, Failure::kTlsExpired},             {kCertificateNotYetValid, Failure::kTlsNotYetValid},
      {kCertificateInvalid, Failure::kTlsUnverified},
  };
  std::string text;
  for (const auto& [bit, failure] : kFaults) {
    if (!(faults & bit)) continue;
    if (!text.empty()) text += ", ";
    text += FailureText(failure);
  }
  return text.empty() ? FailureText(Failure::kTlsUnverified) : text;
}

TrustDecision Accept() { return {true, {}}; }
TrustDecision Refuse(std::string why) { return {false, std::move(why)}; }

// The server as the trust file names it: the host in lower case, a colon, the port.
std::string ServerKey(std::string_view host, int port) {
  return platform::ToLower(platform::Trim(host)) + ":" + std::to_string(port);
}

}  // namespace

void SetTrustFile(std::string path) {
  TrustSetting& setting = Setting();
  std::lock_guard guard(setting.lock);
  setting.file = std::move(path);
}

std::string TrustFile() {
  TrustSetting& setting = Setting();
  std::lock_guard guard(setting.lock);
  return setting.file;
}

std::string FingerprintText(const CertificateFingerprint& fingerprint) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (unsigned char byte : fingerprint) {
    if (!text.empty()) text += ':';
    text += kHex[byte >> 4];
    text += kHex[byte & 15];
  }
  return text;
}

TrustDecision JudgeCertificate(std::string_view host, int port, unsigned faults,
                               const CertificateFingerprint& fingerprint) {
  return JudgeCertificate(TrustFile(), host, port, faults, fingerprint);
}

TrustDecision JudgeCertificate(const std::string& trust_file, std::string_view host, int port, unsigned faults,
                               const CertificateFingerprint& fingerprint) {
  const std::string key = ServerKey(host, port);
  if (trust_file.empty() || !platform::IsStorableKey(key)) return faults == 0 ? Accept() : Refuse(FaultText(faults));

  const std::string pin = FingerprintText(fingerprint);
  std::optional<TrustDecision> decision;
  bool first_sight = false;
  // Read, decide and record under the file's write lock: of two first sights at once, one is first.
  const bool stored = platform::UpdateIniFile(trust_file, [&](platform::IniFile& ini) {
    const std::optional<std::string_view> seen = ini.Get(kSection, key);
    if (faults == 0) {
      decision = Accept();
      return seen != kVerified && ini.Set(kSection, key, kVerified);
    }
    if (!seen) {
      decision = Accept();
      first_sight = true;
      if (ini.ToBytes().empty()) ini = platform::IniFile::FromBytes(kNewFile);
      return ini.Set(kSection, key, pin);
    }
    if (platform::EqualsNoCase(*seen, pin)) {
      decision = Accept();
    } else if (*seen == kVerified) {
      decision = Refuse(FaultText(faults));
    } else {
      decision = Refuse(FailureText(Failure::kTlsChanged, {FaultText(faults), key, trust_file}));
    }
    return false;  // nothing to store
  });

  // A certificate that verified needs no record to be accepted.
  if (faults == 0) return Accept();
  if (!decision) return Refuse(FailureText(Failure::kTlsNotRead, {FaultText(faults), trust_file}));
  // A first sight counts only once recorded: else every later certificate would be a first sight too.
  if (first_sight && !stored) return Refuse(FailureText(Failure::kTlsNotRecorded, {FaultText(faults), trust_file}));
  return *decision;
}

}  // namespace velnor

VELNOR_API int SslTrustFile(const char* path) {
  velnor::SetTrustFile(std::string(velnor::View(path)));
  return velnor::View(path).empty() ? 0 : 1;
}
