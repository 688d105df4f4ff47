// Run-time binding of the mail-service library. The program never links Velnor: each of three binding objects
// loads it by file name from the program's folder on first use (a failed load is retried at the next call) and
// binds each export by name once. A missing library or export makes the wrappers return 0 or "" silently.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace torvane {

enum class VelnorExport : int {
  kCreateMail,
  kImportBodyFromFile,
  kSetMessageField,
  kAttachFile,
  kEncodeMail,
  kSmtpCommand,
  kSetSmtpRelay,
  kSendMail,
  kClearMail,
  kSendQueryLog,
  kSendQueryResult,
  kSMTPTest,
  kDecodeHeader,
  kDecodeGetField,
  kDecodeClear,
  kPop3Start,
  kPop3CONNECT,
  kPop3STAT,
  kPop3UIDL,
  kPop3TOP,
  kPop3DELE,
  kPop3QUIT,
  kPop3Clear,
  kPop3Detect,
  kSmtpINIT,
  kPop3INIT,
  kEncodeMailToMemory,
  kSslTrustFile,
  kCount
};

class VelnorBinding {
 public:
  explicit VelnorBinding(std::string file_name) : file_name_(std::move(file_name)) {}
  VelnorBinding(const VelnorBinding&) = delete;
  VelnorBinding& operator=(const VelnorBinding&) = delete;

  // 1 when the library is loaded; tries to load it from the program's folder otherwise.
  int Load();
  // The export's address, bound on first use; null when the library or the export is missing.
  void* Procedure(VelnorExport which);

  template <class Function>
  Function* Bind(VelnorExport which) {
    return reinterpret_cast<Function*>(Procedure(which));
  }

 private:
  std::string file_name_;
  // Loading and binding take no lock: racing threads store the same values.
  std::atomic<void*> module_{nullptr};
  std::array<std::atomic<void*>, static_cast<size_t>(VelnorExport::kCount)> procedures_{};
};

// An output buffer for an export: empty text until the export writes, and its last byte stays zero whatever the
// export writes. Not cleared beyond that: a log buffer of 64 KB is taken for every message sent.
class OutputBuffer {
 public:
  explicit OutputBuffer(size_t size) : size_(std::max<size_t>(size, 1)), bytes_(new char[size_]) {
    bytes_[0] = '\0';
    bytes_[size_ - 1] = '\0';
  }
  char* data() { return bytes_.get(); }
  size_t size() const { return size_; }
  std::string Text() { return std::string(View()); }
  // The text without a copy, valid until the next write.
  std::string_view View() {
    bytes_[size_ - 1] = '\0';
    return bytes_.get();
  }

 private:
  size_t size_;
  std::unique_ptr<char[]> bytes_;
};

// The three binding objects: header decoding, mail and SMTP, POP3.
VelnorBinding& DecoderBinding();
VelnorBinding& MailBinding();
VelnorBinding& Pop3Binding();

// Hands the library the int that all its SMTP and POP3 traffic reads: once it reads 0, every connect, send and wait
// for a reply ends within a moment. The int must outlive every call into the library.
void VelnorRegisterRunFlag(int* run_flag);

// The file in the data folder where the library remembers the TLS certificate first seen for each server.
inline constexpr std::string_view kTrustFileName = "certificates.ini";
// Hands the library that file (DataPath(kTrustFileName)); the program and the demo do it once the data folder is
// ready. Until then the library accepts only certificates that verify. 1 when the library took it, else 0.
int VelnorSetTrustFile(const std::string& path);

}  // namespace torvane
