// Wrappers of the library's mail exports. Each converts at the boundary, passes fixed-size buffers, and returns 0
// or "" when the library or the export is missing.
#pragma once

#include "platform/window.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvane {

class OutputBuffer;

// One mail handle of the library and the recipients already named with "RCPT TO". Belongs to one thread.
struct MailSessionWrapper {
  explicit MailSessionWrapper(int mail_type) : type(mail_type) {}
  ~MailSessionWrapper();
  MailSessionWrapper(const MailSessionWrapper&) = delete;
  MailSessionWrapper& operator=(const MailSessionWrapper&) = delete;

  int type;
  int handle = 0;
  std::vector<std::string> recipients;
};

int VelnorCreateMail(MailSessionWrapper& mail, int mail_type);
int VelnorImportBodyFromFile(MailSessionWrapper& mail, const std::string& path, int kind);
int VelnorSetMessageField(MailSessionWrapper& mail, const std::string& name, const std::string& value);
int VelnorAttachFile(MailSessionWrapper& mail, const std::string& path);
// Writes the MIME message to path; 1 when a message text was composed.
int VelnorEncodeMail(MailSessionWrapper& mail, const std::string& path);
// Keeps the same MIME message in the library for VelnorSendMail, without a file; 1 when a message text was composed.
int VelnorEncodeMailToMemory(MailSessionWrapper& mail);
int VelnorSmtpCommand(MailSessionWrapper& mail, const std::string& verb, const std::string& argument);
int VelnorSetSmtpRelay(MailSessionWrapper& mail, const std::string& server, const std::string& mailbox, int port,
                       int ssl, int authentication, const std::string& user, const std::string& password);
// Delivers the encoded message on this thread; 1 when the server accepted it. log_window: an edit control that shows
// the conversation live, or 0.
int VelnorSendMail(MailSessionWrapper& mail, int verbose, platform::WindowHandle log_window);
void VelnorClearMail(MailSessionWrapper& mail);
// 1 with the session log (at most 65536 bytes) in text; 0 with text untouched.
int VelnorSendQueryLog(MailSessionWrapper& mail, std::string& text);
// The bytes a session log takes at most, its ending zero counted.
inline constexpr size_t kSessionLogRoom = 65537;
// The same through room, an OutputBuffer of kSessionLogRoom bytes the caller keeps for one log after another.
int VelnorSendQueryLog(MailSessionWrapper& mail, std::string& text, OutputBuffer& room);
// The same left in room, valid until room is written again; nothing without the library.
std::optional<std::string_view> VelnorSendQueryLog(MailSessionWrapper& mail, OutputBuffer& room);
// The export's result with the reply text (at most kReplyRoom - 1 bytes); when the recipient's text comes back empty,
// 0 and "".
int VelnorSendQueryResult(MailSessionWrapper& mail, std::string& text, const std::string& recipient);
inline constexpr size_t kReplyRoom = 1024;
// The same through room, an OutputBuffer of at least kReplyRoom bytes the caller keeps.
int VelnorSendQueryResult(MailSessionWrapper& mail, std::string& text, const std::string& recipient,
                          OutputBuffer& room);

// Names each address of a list separated by ";" or "," with "RCPT TO", once per bare address. 0 when the text names
// no piece at all, else 1.
int AddRecipients(MailSessionWrapper& mail, std::string_view text);

}  // namespace torvane
