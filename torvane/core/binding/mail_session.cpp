/*
 * Takes one outgoing message from composing to delivery through a mail handle of the library.
 * VelnorCreateMail gets the handle and the other calls pass it on: fields, body and attachments
 * are set, an encode call composes the message, and VelnorSendMail delivers it to the recipients
 * named before; the query calls then read the log and the replies. Exports are looked up through
 * MailBinding at each call. The recipients list is kept on this side of the boundary, so that
 * AddRecipients names an address once.
 */
#include "torvane/core/binding/mail_session.h"

#include "platform/text.h"
#include "torvane/core/binding/velnor_binding.h"
#include "torvane/core/text/address.h"
#include "velnor/velnor.h"

#include <algorithm>
#include <vector>

namespace torvane {
namespace {

// Calls an export of the mail binding; 0 when it is missing.
template <class Function, class... Args>
int CallMail(VelnorExport which, Args... args) {
  // The binding holds bare addresses, so Function must be the type of the very export that which
  // names; the compiler cannot catch a mismatch.
  auto* function = MailBinding().Bind<Function>(which);
  return function ? function(args...) : 0;
}

}  // namespace

// Clears without looking at the handle: a session that never created a mail passes 0.
MailSessionWrapper::~MailSessionWrapper() { VelnorClearMail(*this); }

int VelnorCreateMail(MailSessionWrapper& mail, int mail_type) {
  auto* create = MailBinding().Bind<decltype(CreateMail)>(VelnorExport::kCreateMail);
  if (!create) return 0;
  // The old handle goes in and the answer replaces it, 0 included. The recipients list is not
  // touched here; VelnorClearMail empties it.
  mail.handle = create(mail.handle, mail_type);
  return mail.handle != 0 ? 1 : 0;
}

int VelnorImportBodyFromFile(MailSessionWrapper& mail, const std::string& path, int kind) {
  return CallMail<decltype(ImportBodyFromFile)>(VelnorExport::kImportBodyFromFile, mail.handle, path.c_str(), kind);
}

int VelnorSetMessageField(MailSessionWrapper& mail, const std::string& name, const std::string& value) {
  return CallMail<decltype(SetMessageField)>(VelnorExport::kSetMessageField, mail.handle, name.c_str(),
                                             value.c_str());
}

int VelnorAttachFile(MailSessionWrapper& mail, const std::string& path) {
  return CallMail<decltype(AttachFile)>(VelnorExport::kAttachFile, mail.handle, path.c_str());
}

int VelnorEncodeMail(MailSessionWrapper& mail, const std::string& path) {
  return CallMail<decltype(EncodeMail)>(VelnorExport::kEncodeMail, mail.handle, path.c_str());
}

int VelnorEncodeMailToMemory(MailSessionWrapper& mail) {
  return CallMail<decltype(EncodeMailToMemory)>(VelnorExport::kEncodeMailToMemory, mail.handle);
}

int VelnorSmtpCommand(MailSessionWrapper& mail, const std::string& verb, const std::string& argument) {
  return CallMail<decltype(SmtpCommand)>(VelnorExport::kSmtpCommand, mail.handle, verb.c_str(), argument.c_str());
}

int VelnorSetSmtpRelay(MailSessionWrapper& mail, const std::string& server, const std::string& mailbox, int port,
                       int ssl, int authentication, const std::string& user, const std::string& password) {
  return CallMail<decltype(SetSmtpRelay)>(VelnorExport::kSetSmtpRelay, mail.handle, server.c_str(),
                                          mailbox.c_str(), port, ssl, authentication, user.c_str(), password.c_str());
}

int VelnorSendMail(MailSessionWrapper& mail, int verbose, platform::WindowHandle log_window) {
  return CallMail<decltype(SendMail)>(VelnorExport::kSendMail, mail.handle, verbose,
                                      static_cast<std::uintptr_t>(log_window));
}

void VelnorClearMail(MailSessionWrapper& mail) {
  // Emptied even when the export is missing. The handle keeps its value, and the next
  // VelnorCreateMail passes it in again.
  mail.recipients.clear();
  if (auto* clear = MailBinding().Bind<decltype(ClearMail)>(VelnorExport::kClearMail)) clear(mail.handle);
}

int VelnorSendQueryLog(MailSessionWrapper& mail, std::string& text) {
  OutputBuffer room(kSessionLogRoom);
  return VelnorSendQueryLog(mail, text, room);
}

int VelnorSendQueryLog(MailSessionWrapper& mail, std::string& text, OutputBuffer& room) {
  const std::optional<std::string_view> log = VelnorSendQueryLog(mail, room);
  if (!log) return 0;
  // The view points into room, so text gets its own copy and outlasts the next log.
  text.assign(*log);
  return 1;
}

std::optional<std::string_view> VelnorSendQueryLog(MailSessionWrapper& mail, OutputBuffer& room) {
  auto* query = MailBinding().Bind<decltype(SendQueryLog)>(VelnorExport::kSendQueryLog);
  if (!query) return std::nullopt;
  room.data()[0] = '\0';  // empty unless the library writes: a handle it does not hold leaves the room as it is
  // The length comes from the constant, not from room.size(): room must have at least
  // kSessionLogRoom bytes.
  query(mail.handle, room.data(), static_cast<int>(kSessionLogRoom - 1));
  return room.View();
}

int VelnorSendQueryResult(MailSessionWrapper& mail, std::string& text, const std::string& recipient) {
  OutputBuffer room(kReplyRoom);
  return VelnorSendQueryResult(mail, text, recipient, room);
}

int VelnorSendQueryResult(MailSessionWrapper& mail, std::string& text, const std::string& recipient,
                          OutputBuffer& room) {
  auto* query = MailBinding().Bind<decltype(SendQueryResult)>(VelnorExport::kSendQueryResult);
  // The export is told 1024 bytes whatever the room's size, so a smaller room is refused first,
  // with text left untouched.
  if (!query || room.size() < kReplyRoom) return 0;
  room.data()[0] = '\0';
  int result = query(mail.handle, recipient.c_str(), room.data(), static_cast<int>(kReplyRoom));
  // Ends the text at the reply's limit, not at the room's end: in a room of 4096 bytes it still
  // stops after 1023.
  room.data()[kReplyRoom - 1] = '\0';
  text.assign(room.data());
  if (!recipient.empty() && text.empty()) {
    // An unknown recipient: ask once more without one, which answers 0 and leaves the text empty.
    room.data()[0] = '\0';
    query(mail.handle, "", room.data(), static_cast<int>(kReplyRoom));
    text.clear();
    return 0;
  }
  return result;
}

int AddRecipients(MailSessionWrapper& mail, std::string_view text) {
  // The trimmed pieces between "," and ";"; 0 when none holds anything.
  bool any = false;
  for (size_t start = 0; start < text.size();) {
    // Without a further separator the search gives npos, which min turns into the text's end.
    // "a@x;;b@x" gives the pieces 0-3, 4-4 (empty, skipped) and 5-8; start is then 9 and the loop
    // ends.
    const size_t end = std::min(text.find_first_of(",;", start), text.size());
    const std::string_view piece = platform::Trim(text.substr(start, end - start));
    start = end + 1;
    if (piece.empty()) continue;
    any = true;
    const std::string_view address = BareAddress(piece);
    // A piece with no address in it, or one already named, sends nothing but has set any: the same
    // list given twice returns 1 both times. The comparison is exact, so two spellings differing
    // in case are both named.
    if (address.empty() || std::find(mail.recipients.begin(), mail.recipients.end(), address) != mail.recipients.end()) {
      continue;
    }
    // Stored first, because the command needs a std::string and emplace_back returns the stored
    // one. The address stays listed whatever the command returns.
    VelnorSmtpCommand(mail, "RCPT TO", mail.recipients.emplace_back(address));
  }
  return any ? 1 : 0;
}

}  // namespace torvane
