#include "torvane/core/binding/velnor_binding.h"

#include "platform/library.h"
#include "platform/program.h"
#include "velnor/velnor.h"

namespace torvane {
namespace {

constexpr const char* kExportNames[] = {
    "CreateMail",  "ImportBodyFromFile", "SetMessageField", "AttachFile", "EncodeMail",   "SmtpCommand",
    "SetSmtpRelay", "SendMail",          "ClearMail",       "SendQueryLog", "SendQueryResult", "SMTPTest",
    "DecodeHeader", "DecodeGetField",    "DecodeClear",     "Pop3Start",  "Pop3CONNECT",  "Pop3STAT",
    "Pop3UIDL",    "Pop3TOP",            "Pop3DELE",        "Pop3QUIT",   "Pop3Clear",    "Pop3Detect",
    "SmtpINIT",    "Pop3INIT",           "EncodeMailToMemory", "SslTrustFile",
};
static_assert(std::size(kExportNames) == static_cast<size_t>(VelnorExport::kCount));

std::string LibraryFile() { return platform::LibraryFileName("Velnor"); }

}  // namespace

int VelnorBinding::Load() {
  if (module_.load()) return 1;
  void* module = platform::OpenLibrary(platform::ProgramFolder() + "/" + file_name_);
  if (module) module_.store(module);
  return module ? 1 : 0;
}

void* VelnorBinding::Procedure(VelnorExport which) {
  if (!Load()) return nullptr;
  std::atomic<void*>& slot = procedures_[static_cast<size_t>(which)];
  void* procedure = slot.load();
  if (!procedure) {
    procedure = platform::LibrarySymbol(module_.load(), kExportNames[static_cast<size_t>(which)]);
    slot.store(procedure);
  }
  return procedure;
}

VelnorBinding& DecoderBinding() {
  // Never destroyed: detached worker threads may still use it while the program ends.
  static VelnorBinding& binding = *new VelnorBinding(LibraryFile());
  return binding;
}

VelnorBinding& MailBinding() {
  // Never destroyed: detached worker threads may still use it while the program ends.
  static VelnorBinding& binding = *new VelnorBinding(LibraryFile());
  return binding;
}

VelnorBinding& Pop3Binding() {
  // Never destroyed: detached worker threads may still use it while the program ends.
  static VelnorBinding& binding = *new VelnorBinding(LibraryFile());
  return binding;
}

void VelnorRegisterRunFlag(int* run_flag) {
  if (auto* smtp = MailBinding().Bind<decltype(SmtpINIT)>(VelnorExport::kSmtpINIT)) smtp(run_flag);
  if (auto* pop3 = Pop3Binding().Bind<decltype(Pop3INIT)>(VelnorExport::kPop3INIT)) pop3(run_flag);
}

int VelnorSetTrustFile(const std::string& path) {
  // One library in the process: the mail binding's load is the POP3 binding's too.
  auto* set = MailBinding().Bind<decltype(SslTrustFile)>(VelnorExport::kSslTrustFile);
  return set ? set(path.c_str()) : 0;
}

}  // namespace torvane
