#include "velnor/mime/mail_composer.h"

#include "velnor/mime/charset_convert.h"
#include "velnor/mime/crt_random.h"
#include "velnor/mime/field_tokens.h"
#include "velnor/mime/file_name_parameters.h"
#include "velnor/mime/html_images.h"
#include "velnor/mime/media_types.h"
#include "velnor/mime/rfc822_date.h"
#include "platform/file_io.h"
#include "platform/text_file.h"
#include "velnor/text_util.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <optional>

namespace velnor {

using CMime::CMimeBody;
using CMime::CMimeFieldEntry;
using CMime::CMimeMessage;

namespace {

constexpr const char* kEmptyHtml = "<html><body><div></div></body></html>";

std::atomic<int> message_id_counter{0};  // runs 1 to 9
std::atomic<unsigned> message_id_sequence{0};

// The whole text of a file, lines joined with CR LF; false when the file does not open.
bool ReadWholeText(const std::string& path, std::string& text) {
  platform::CTextFileRead file;
  if (path.empty() || !file.Open(path)) return false;
  return file.Read(text, "\r\n");
}

// Every text of the message: the bodies in the charset the message declares, the header texts in the charset of
// their encoded words.
struct Texts {
  std::vector<std::string> custom_values;
  std::string subject, from, to, cc, reply_to, text, html;
  std::vector<std::string> image_names, attachment_names;
};

std::optional<Texts> InCharsets(const Texts& utf8, const std::string& body_charset,
                                const std::string& header_charset) {
  Texts out;
  bool ok = true;
  auto convert = [&](const std::string& in, const std::string& charset) {
    std::optional<std::string> converted = TextInCharset(in, charset);
    if (!converted) ok = false;
    return converted ? *converted : std::string();
  };
  auto header = [&](const std::string& in) { return convert(in, header_charset); };
  // Addresses cannot be encoded words: one that is not ASCII goes as raw UTF-8, so the message goes in UTF-8.
  auto addresses = [&](const std::string& in) {
    if (!IsUtf8Charset(header_charset) && !HasAsciiAddresses(in)) ok = false;
    return header(in);
  };
  for (const std::string& v : utf8.custom_values) out.custom_values.push_back(header(v));
  out.subject = header(utf8.subject);
  out.from = addresses(utf8.from);
  out.to = addresses(utf8.to);
  out.cc = addresses(utf8.cc);
  out.reply_to = addresses(utf8.reply_to);
  out.text = convert(utf8.text, body_charset);
  out.html = convert(utf8.html, body_charset);
  for (const std::string& n : utf8.image_names) out.image_names.push_back(header(n));
  for (const std::string& n : utf8.attachment_names) out.attachment_names.push_back(header(n));
  if (!ok) return std::nullopt;
  return out;
}

void AddTextPart(CMimeBody& body, const char* type, const std::string& charset, const std::string& content) {
  CMimeFieldEntry content_type("Content-Type", type);
  if (!charset.empty()) content_type.SetParameter("charset", charset);
  body.SetField(content_type);
  body.SetFieldValue("Content-Transfer-Encoding", "quoted-printable");
  body.SetContent(content);
}

// A header field name: printable ASCII but ":", short enough to leave room for its value on the line.
bool IsFieldName(std::string_view name) {
  constexpr size_t kMaxFieldName = 900;
  return !name.empty() && name.size() <= kMaxFieldName &&
         std::all_of(name.begin(), name.end(), [](char c) { return c > ' ' && c <= '~' && c != ':'; });
}

std::string WithCrLfLineEnds(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 32);
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p != end) {
    // The line as it is, in one piece, then its end as CR LF.
    const char* line_end = std::find_if(p, end, [](char c) { return c == '\r' || c == '\n'; });
    out.append(p, line_end);
    if (line_end == end) break;
    out += "\r\n";
    p = line_end + (*line_end == '\r' && line_end + 1 != end && line_end[1] == '\n' ? 2 : 1);
  }
  return out;
}

// The levels of a multipart message: the outermost is the message itself, each further one a part of the level
// around it. The outermost names the message's charset, as single-part messages do.
class Nesting {
 public:
  Nesting(CMimeMessage& message, std::string charset, std::string header_charset)
      : message_(message), charset_(std::move(charset)), header_charset_(std::move(header_charset)) {}

  // A new level inside the current one; a multipart/related level names the type of its first part.
  CMimeBody& Open(const std::string& type, const std::string& root_type = {}) {
    bool outermost = levels_.empty();
    CMimeBody& body = outermost ? message_ : *levels_.back()->CreatePart();
    CMimeFieldEntry entry("Content-Type", type, outermost ? header_charset_ : std::string());
    if (outermost) entry.SetParameter("charset", charset_);
    if (!root_type.empty()) entry.SetParameter("type", root_type);
    body.SetField(entry);
    // A boundary equal to one around it would end the outer level early.
    do {
      body.SetMultipartBoundary();
    } while (std::any_of(levels_.begin(), levels_.end(),
                         [&](const CMimeBody* outer) { return outer->GetBoundary() == body.GetBoundary(); }));
    levels_.push_back(&body);
    return body;
  }

  CMimeBody& Current() { return *levels_.back(); }

 private:
  CMimeMessage& message_;
  std::string charset_, header_charset_;
  std::vector<CMimeBody*> levels_;
};

}  // namespace

std::string FileNameOf(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void SetDateField(CMimeMessage& message) { message.SetFieldValue("Date", CurrentRfc822Date()); }

void SetMessageIdField(CMimeMessage& message) {
  int counter = message_id_counter.load();
  while (!message_id_counter.compare_exchange_weak(counter, counter >= 9 ? 1 : counter + 1)) {
  }
  counter = counter >= 9 ? 1 : counter + 1;
  // Seeding with the time alone would give every message of the same second the same two draws, and many
  // messages a second on worker threads would share identifiers; a running sequence makes each seed its own.
  unsigned sequence = message_id_sequence.fetch_add(1) + 1;
  SeedRandom(static_cast<unsigned>(std::time(nullptr)) ^ 123456789u ^ (sequence * 2654435761u));
  int r1 = DrawRandom();
  int r2 = DrawRandom();
  char id[64];
  std::snprintf(id, sizeof id, "<%03d_%06d.%06d@Velnor>", counter, r2, r1);
  message.SetFieldValue("Message-ID", id);
}

bool AddAttachmentPart(CMimeBody& body, const std::string& path, const std::string& name,
                       const std::string& charset, const std::string& content_id) {
  platform::File file;
  platform::FileInfo info;
  if (file.Open(path, platform::kOpenRead) != 0 || file.Info(&info) != 0 || !info.is_regular) return false;
  // Read straight into the part: a large attachment is held once.
  auto part = std::make_unique<CMimeBody>();
  char* room = part->PrepareContent(static_cast<size_t>(info.size));
  if (!room) return false;
  size_t filled = 0;
  while (filled < info.size) {
    const std::int64_t n = file.Read(room + filled, static_cast<size_t>(info.size) - filled);
    if (n < 0) return false;
    if (n == 0) break;  // shorter than it was a moment ago
    filled += static_cast<size_t>(n);
  }
  part->TrimContent(filled);

  part->SetFieldValue("Content-Transfer-Encoding", "base64");
  CMimeFieldEntry type("Content-Type", MimeTypeFromExtension(path), charset);
  // An image the HTML shows is part of the message's text, not a file beside it.
  CMimeFieldEntry disposition("Content-Disposition", content_id.empty() ? "attachment" : "inline", charset);
  SetFileNameParameters(type, disposition, name, charset);
  if (!charset.empty()) type.SetParameter("charset", charset);
  part->SetField(type);
  part->SetField(disposition);
  if (!content_id.empty()) part->SetFieldValue("Content-ID", content_id);
  body.AppendPart(std::move(part));
  return true;
}

void ComposeMail(const MailFields& fields, CMimeMessage& message) {
  message.SetFieldValue("Received", "from localuser([127.0.0.1]) by localhost\r\n\twith Velnor;\r\n\t" +
                                        CurrentRfc822Date());
  Texts texts;
  texts.custom_values = fields.custom_values;
  texts.subject = fields.subject;
  texts.from = fields.from;
  texts.to = fields.to;
  texts.cc = fields.cc;
  texts.reply_to = fields.reply_to;
  texts.html = fields.html_body.empty() ? kEmptyHtml : fields.html_body;
  texts.text = fields.text_body;
  ReadWholeText(fields.text_body_file, texts.text);
  ReadWholeText(fields.html_body_file, texts.html);
  std::vector<std::string> image_paths, content_ids;
  if (!texts.html.empty()) EmbedHtmlImages(texts.html, image_paths, content_ids);
  for (const std::string& path : image_paths) texts.image_names.push_back(FileNameOf(path));
  for (const std::string& path : fields.attachments) texts.attachment_names.push_back(FileNameOf(path));
  // Every line of a text body ends with CR LF, whatever the record or the file held.
  texts.text = WithCrLfLineEnds(texts.text);
  texts.html = WithCrLfLineEnds(texts.html);

  // The texts are UTF-8; a message in another charset carries them converted, and one whose charset lacks a
  // character of them (or that iconv does not know) is sent in UTF-8 instead, so no character is lost and no
  // byte goes out labelled as something it is not. Header words go in UTF-8 where the charset cannot carry
  // them word by word.
  std::string charset = MessageCharset(fields.charset);
  std::string header_charset = IsHeaderCharset(charset) ? charset : "utf-8";
  std::optional<Texts> converted = InCharsets(texts, charset, header_charset);
  if (!converted) {
    charset = header_charset = "utf-8";
    converted = InCharsets(texts, charset, header_charset);
  }
  const Texts& t = *converted;

  for (size_t i = 0; i < fields.custom_names.size() && i < t.custom_values.size(); ++i)
    if (IsFieldName(fields.custom_names[i])) message.SetFieldValue(fields.custom_names[i], t.custom_values[i], header_charset);
  message.SetFieldValue("Subject", t.subject, header_charset);
  message.SetFieldValue("From", t.from, header_charset);
  message.SetFieldValue("To", t.to, header_charset);
  if (!t.cc.empty()) message.SetFieldValue("CC", t.cc, header_charset);
  if (!t.reply_to.empty()) message.SetFieldValue("Reply-To", t.reply_to, header_charset);
  SetMessageIdField(message);
  SetDateField(message);
  message.SetFieldValue("MIME-Version", "1.0");

  // multipart/mixed holds the attachments beside the rest, multipart/related the images beside the text that
  // shows them, multipart/alternative the plain text and then the HTML; each only when it has something to hold.
  int type = fields.type;
  bool text = type == kMailText || type == kMailBoth;
  bool html = type == kMailHtml || type == kMailBoth;
  bool related = !image_paths.empty() && (text || html);
  bool mixed = !fields.attachments.empty() || (!text && !html);
  bool alternative = text && html;
  if (!mixed && !related && !alternative) {
    AddTextPart(message, text ? "text/plain" : "text/html", charset, text ? t.text : t.html);
    return;
  }
  Nesting nesting(message, charset, header_charset);
  CMimeBody* mixed_body = mixed ? &nesting.Open("multipart/mixed") : nullptr;
  std::string root = alternative ? "multipart/alternative" : text ? "text/plain" : "text/html";
  CMimeBody* related_body = related ? &nesting.Open("multipart/related", root) : nullptr;
  CMimeBody& body = alternative ? nesting.Open("multipart/alternative") : nesting.Current();
  if (text) AddTextPart(*body.CreatePart(), "text/plain", charset, t.text);
  if (html) AddTextPart(*body.CreatePart(), "text/html", charset, t.html);
  // Images with no text to show them stay beside the attachments. Either level is there when it has parts to hold.
  CMimeBody* images = related ? related_body : mixed_body;
  for (size_t i = 0; i < image_paths.size(); ++i)
    AddAttachmentPart(*images, image_paths[i], t.image_names[i], header_charset, content_ids[i]);
  for (size_t i = 0; i < fields.attachments.size(); ++i)
    AddAttachmentPart(*mixed_body, fields.attachments[i], t.attachment_names[i], header_charset, "");
}

}  // namespace velnor
