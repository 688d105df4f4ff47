/*
 * Sends one personalised test message on a worker thread and returns the outcome as text. Start
 * queues the work, which calls Send. There PrepareShownMessage writes the personalised files,
 * Deliver composes, encodes and sends the mail, and RemoveShownMessage deletes the files whatever
 * the outcome.
 */
#include "torvane/compose/mailing_test_send.h"

#include "platform/file_io.h"
#include "torvane/core/binding/mail_session.h"
#include "torvane/core/engine/personalise.h"
#include "torvane/core/engine/send_worker.h"
#include "torvane/core/store/data_folder.h"
#include "torvane/core/text/address.h"

std::string ShownMessagePath(int job_no, std::string_view kind, std::string_view extension) {
  // Kind "send4120" with extension ".eml" gives a path that ends in "-send4120.eml".
  return torvane::DataFilePath("", "", job_no, torvane::kMiscFolder) + "-" + std::string(kind) +
         std::string(extension);
}

bool PrepareShownMessage(int job_no, const torvane::AccountRecord& account,
                         const torvane::JobMessageRecord* window_message, std::string_view kind,
                         torvane::JobMessageRecord& message) {
  torvane::JobMessageTemplate shared;
  if (!torvane::LoadJobMessageTemplate(job_no, shared)) return false;
  // The window's record replaces the saved one as a whole, and then the four body fields are put
  // back from the saved template. Body text that is changed in the window but not yet saved is
  // therefore not part of the test.
  if (window_message) {
    torvane::JobMessageRecord headers = *window_message;
    headers.JobNo = job_no;
    headers.MailText = shared.message.MailText;
    headers.MailHtml = shared.message.MailHtml;
    headers.TextFromFile = shared.message.TextFromFile;
    headers.HtmlFromFile = shared.message.HtmlFromFile;
    shared.message = std::move(headers);
  }
  const torvane::MessagePaths paths{ShownMessagePath(job_no, kind, ".eml"), ShownMessagePath(job_no, kind, ".txt"),
                                    ShownMessagePath(job_no, kind, ".htm")};
  return torvane::PrepareRecipientMessage(shared, message, account, "", nullptr, &paths) != 0;
}

void RemoveShownMessage(int job_no, std::string_view kind) {
  for (const char* extension : {".eml", ".txt", ".htm"}) platform::RemoveFile(ShownMessagePath(job_no, kind, extension));
}

std::string TestSend::Send(const TestSendRequest& request, std::string_view kind, HWND log_window) {
  torvane::JobMessageRecord message;
  const bool prepared = PrepareShownMessage(request.job_no, request.account,
                                            request.headers ? &*request.headers : nullptr, kind, message);
  const std::string result = prepared ? Deliver(request, message, log_window)
                                      : "Sent FAILED: the message could not be prepared";
  // This also runs after a failed preparation, which may have written some of the three files
  // before it stopped.
  RemoveShownMessage(request.job_no, kind);
  return result;
}

std::string TestSend::Deliver(const TestSendRequest& request, const torvane::JobMessageRecord& message,
                              HWND log_window) {
  torvane::MailSessionWrapper mail(message.MailType);
  torvane::VelnorCreateMail(mail, message.MailType);
  torvane::ComposeMail(request.account, message, mail);
  // The mail goes to the addresses of the request. When they yield no recipient the send ends
  // here, before anything is encoded or a server is contacted.
  if (!torvane::AddRecipients(mail, request.targets)) return "Sent FAILED: no target address";
  torvane::VelnorEncodeMail(mail, message.MessageFile);
  const int delivered = torvane::VelnorSendMail(mail, 1, reinterpret_cast<platform::WindowHandle>(log_window));
  if (delivered != 0) return "Sent Successfully";
  std::string reason;
  // The failure reason is looked up by address: the first recipient the session holds or, if it
  // holds none, the normalised target text.
  const std::string first = mail.recipients.empty() ? torvane::NormalizeAddress(request.targets) : mail.recipients[0];
  torvane::VelnorSendQueryResult(mail, reason, first);
  return "Sent FAILED: " + reason;
}

bool TestSend::Start(const TestSendRequest& request, HWND window, HWND log_window,
                     std::function<void(const std::string&)> done) {
  // The request is captured by value because the caller's object may be gone before the thread
  // uses it. The kind is built inside the lambda so that the id is the worker's and not that of
  // the window's thread.
  return work_.Start([request, log_window] {
    // Named by this thread: no other running send has the same files.
    return Send(request, "send" + std::to_string(::GetCurrentThreadId()), log_window);
  }, std::move(done), window);
}
