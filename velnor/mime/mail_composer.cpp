#include "velnor/mime/mail_composer.h"

#include "velnor/mime/charset_convert.h"
#include "velnor/mime/crt_random.h"
#include "velnor/mime/field_tokens.h"
#include "velnor/mime/file_name_parameters.h"
#include "velnor/mime/html_images.h"
#include "velnor/mime/media_types.h"
#include "velnor/mime/rfc822_date.h"
#include "platform/file_io.h"
#include "platform/text.h"
#include "platform/text_file.h"
#include "velnor/text_util.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>

namespace velnor {

using CMime::CMimeBody;
using CMime::CMimeFieldEntry;
using CMime::CMimeMessage;
using CMime::ContentSource;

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

// Turns the UTF-8 texts into their charsets in place; false (and some texts turned) when one cannot go in its
// charset.
bool InCharsets(Texts& texts, const std::string& body_charset, const std::string& header_charset) {
  bool ok = true;
  auto convert = [&](std::string& text, const std::string& charset) {
    if ((charset.empty() || IsUtf8Charset(charset)) && IsValidUtf8(text)) return;  // as it is
    std::optional<std::string> converted = TextInCharset(text, charset);
    if (converted) text = std::move(*converted);
    else ok = false;
  };
  auto header = [&](std::string& text) { convert(text, header_charset); };
  // Addresses cannot be encoded words: one that is not ASCII goes as raw UTF-8, so the message goes in UTF-8.
  auto addresses = [&](std::string& text) {
    if (!IsUtf8Charset(header_charset) && !HasAsciiAddresses(text)) ok = false;
    header(text);
  };
  for (std::string& v : texts.custom_values) header(v);
  header(texts.subject);
  addresses(texts.from);
  addresses(texts.to);
  addresses(texts.cc);
  addresses(texts.reply_to);
  convert(texts.text, body_charset);
  convert(texts.html, body_charset);
  for (std::string& n : texts.image_names) header(n);
  for (std::string& n : texts.attachment_names) header(n);
  return ok;
}

void AddTextPart(CMimeBody& body, const char* type, const std::string& charset, const std::string& content) {
  body.Fields().reserve(body.Fields().size() + 2);
  CMimeFieldEntry content_type("Content-Type", type);
  if (!charset.empty()) content_type.SetParameter("charset", charset);
  body.SetField(std::move(content_type));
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
    const char* line_end = std::find_if(p, end, platform::IsLineBreak);
    out.append(p, line_end);
    if (line_end == end) break;
    out += "\r\n";
    p = line_end + (*line_end == '\r' && line_end + 1 != end && line_end[1] == '\n' ? 2 : 1);
  }
  return out;
}

// Every line end as CR LF; a text that has them so already is left as it is. One plain pass: a search for either
// of two bytes (find_first_of) calls memchr on the pair for every byte of a body.
void ToCrLfLineEnds(std::string& text) {
  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (!platform::IsLineBreak(c)) continue;
    if (c == '\n' || i + 1 == n || text[i + 1] != '\n') {
      text = WithCrLfLineEnds(text);
      return;
    }
    ++i;
  }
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
    body.SetField(std::move(entry));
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

// An attachment's file, open from the message's making to its storing, read up to the size it had when opened.
class FileContent : public ContentSource {
 public:
  FileContent(platform::File file, std::uint64_t size) : file_(std::move(file)), size_(size) {}
  std::uint64_t Size() const override { return size_; }
  std::int64_t ReadAt(char* out, size_t size, std::uint64_t offset) override {
    if (offset >= size_) return 0;
    size = static_cast<size_t>(std::min<std::uint64_t>(size, size_ - offset));
    if (offset != position_) return file_.ReadAt(out, size, offset);
    // Reads in order go on from the file's position: a read at an offset costs Windows more calls.
    const std::int64_t n = file_.Read(out, size);
    if (n > 0) position_ += static_cast<std::uint64_t>(n);
    return n;
  }

 private:
  platform::File file_;
  std::uint64_t size_;
  std::uint64_t position_ = 0;  // of file_, moved by Read alone
};

bool AddAttachmentPart(CMimeBody& body, const std::string& path, const std::string& name,
                       const std::string& charset, const std::string& content_id) {
  platform::File file;
  platform::FileInfo info;
  if (file.Open(path, platform::kOpenRead) != 0 || file.Info(&info) != 0 || !info.is_regular) return false;
  // Read as the message is stored, in pieces: a large attachment is never held whole.
  auto part = std::make_unique<CMimeBody>();
  part->SetContentSource(std::make_unique<FileContent>(std::move(file), info.size));

  part->SetFieldValue("Content-Transfer-Encoding", "base64");
  CMimeFieldEntry type("Content-Type", MimeTypeFromExtension(path), charset);
  // An image the HTML shows is part of the message's text, not a file beside it.
  CMimeFieldEntry disposition("Content-Disposition", content_id.empty() ? "attachment" : "inline", charset);
  SetFileNameParameters(type, disposition, name, charset);
  if (!charset.empty()) type.SetParameter("charset", charset);
  part->SetField(std::move(type));
  part->SetField(std::move(disposition));
  if (!content_id.empty()) part->SetFieldValue("Content-ID", content_id);
  body.AppendPart(std::move(part));
  return true;
}

void ComposeMail(MailFields fields, CMimeMessage& message) {
  // Received, the custom fields, Subject, From, To, CC, Reply-To, Message-ID, Date, MIME-Version, Content-Type and
  // Content-Transfer-Encoding.
  message.Fields().reserve(fields.custom_names.size() + 11);
  message.SetFieldValue("Received", "from localuser([127.0.0.1]) by localhost\r\n\twith Velnor;\r\n\t" +
                                        CurrentRfc822Date());
  Texts texts;
  texts.custom_values = std::move(fields.custom_values);
  texts.subject = std::move(fields.subject);
  texts.from = std::move(fields.from);
  texts.to = std::move(fields.to);
  texts.cc = std::move(fields.cc);
  texts.reply_to = std::move(fields.reply_to);
  texts.html = fields.html_body.empty() ? kEmptyHtml : std::move(fields.html_body);
  texts.text = std::move(fields.text_body);
  ReadWholeText(fields.text_body_file, texts.text);
  ReadWholeText(fields.html_body_file, texts.html);
  std::vector<std::string> image_paths, content_ids;
  if (!texts.html.empty()) EmbedHtmlImages(texts.html, image_paths, content_ids);
  for (const std::string& path : image_paths) texts.image_names.push_back(FileNameOf(path));
  for (const std::string& path : fields.attachments) texts.attachment_names.push_back(FileNameOf(path));
  // Every line of a text body ends with CR LF, whatever the record or the file held.
  ToCrLfLineEnds(texts.text);
  ToCrLfLineEnds(texts.html);

  // The texts are UTF-8; a message in another charset carries them converted, and one whose charset lacks a
  // character of them (or that iconv does not know) is sent in UTF-8 instead, so no character is lost and no
  // byte goes out labelled as something it is not. Header words go in UTF-8 where the charset would change the
  // ASCII text around them.
  std::string charset = MessageCharset(fields.charset);
  std::string header_charset = HeaderWordsCharset(charset);
  // Texts in UTF-8 convert to it in place, never failing; others keep the UTF-8 texts to start again from.
  const bool all_utf8 = IsUtf8Charset(charset) && IsUtf8Charset(header_charset);
  Texts utf8_texts;
  if (!all_utf8) utf8_texts = texts;
  if (!InCharsets(texts, charset, header_charset)) {
    texts = std::move(utf8_texts);
    charset = header_charset = "utf-8";
    InCharsets(texts, charset, header_charset);
  }
  Texts& t = texts;

  for (size_t i = 0; i < fields.custom_names.size() && i < t.custom_values.size(); ++i)
    if (IsFieldName(fields.custom_names[i]))
      message.SetField({std::move(fields.custom_names[i]), std::move(t.custom_values[i]), header_charset});
  message.SetField({"Subject", std::move(t.subject), header_charset});
  message.SetField({"From", std::move(t.from), header_charset});
  message.SetField({"To", std::move(t.to), header_charset});
  if (!t.cc.empty()) message.SetField({"CC", std::move(t.cc), header_charset});
  if (!t.reply_to.empty()) message.SetField({"Reply-To", std::move(t.reply_to), header_charset});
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
