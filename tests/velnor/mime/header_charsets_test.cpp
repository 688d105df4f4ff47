// Header texts in every charset the program offers: a subject, a sender's and a recipient's name, a custom field and
// an attachment's name in a language the charset holds. Every line of the stored message is printable ASCII, each
// encoded word holds whole characters (and, in a stateful charset, is a text of its own that starts and ends in
// ASCII), and DecodeHeader reads the texts back. Each message also goes to TORVANE_HEADER_MESSAGES with the texts it
// must read as, for check_header_texts.py to read them with Python's email package (a step of its own: the Windows
// build's test runs under Wine).
#include "tests/velnor/mime/encode_mail_fixture.h"

#include "platform/base64.h"
#include "platform/charset_table.h"
#include "platform/file_io.h"
#include "platform/path_separator.h"
#include "velnor/mime/charset_codec.h"
#include "velnor/text_util.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace velnor;

struct Language {
  std::string subject, name, file;
};

// Each language's text holds characters of the charsets that name it below, and no others.
const std::map<std::string_view, Language> kLanguages = {
    {"english", {"Your weekly news: 5 new offers, (and more)", "Ann Example", "report.txt"}},
    {"german", {"Grüße aus Köln: Angebote der Woche", "Jörg Müller", "Übersicht.txt"}},
    {"norwegian", {"Blåbærsyltetøy på tilbud", "Øystein Ås", "Prisliste på bær.txt"}},
    {"swedish", {"Räksmörgås för två", "Åsa Öberg", "Översikt.txt"}},
    {"polish", {"Nowości: zniżki na towary", "Józef Wałęsa", "Cennik źródło.txt"}},
    {"esperanto", {"Ĉiuj ŝatas ĝin: novaĵoj", "Ĝorĝo Ŝtalo", "Ĉefa listo.txt"}},
    {"lithuanian", {"Naujienos: nuolaidos prekėms", "Jonas Žukauskas", "Kainoraštis.txt"}},
    {"russian", {"Новости: скидки на товары", "Иван Петров", "Прайс-лист.txt"}},
    {"ukrainian", {"Привіт: знижки на їжу", "Ґрицько Єрмоленко", "Прайс-ліст.txt"}},
    {"greek", {"Νέα: εκπτώσεις στα προϊόντα", "Γιώργος Παπαδόπουλος", "Τιμοκατάλογος.txt"}},
    {"turkish", {"Haberler: ürünlerde büyük indirim", "Ayşe Yılmaz", "Şubat fiyatları.txt"}},
    {"hebrew", {"חדשות: מבצע על מוצרים", "דוד כהן", "מחירון.txt"}},
    {"arabic", {"أخبار: تخفيضات على المنتجات", "محمد علي", "قائمة الأسعار.txt"}},
    // Letters windows-1258 has whole.
    {"vietnamese", {"Cà phê đá và bánh", "Đào Văn Hùng", "Giá cà phê.txt"}},
    {"thai", {"ข่าวสาร: ลดราคาสินค้า", "สมชาย ใจดี", "ราคา.txt"}},
    {"japanese", {"日本語のお知らせ：新製品のご案内と、今週の特別価格のお知らせです", "山田 太郎", "価格表.txt"}},
    {"chinese simplified", {"简体中文通知：新产品介绍和本周特别价格", "王 小明", "价格表.txt"}},
    {"chinese traditional", {"繁體中文通知：新產品介紹和本週特別價格", "陳 大文", "價格表.txt"}},
    {"korean", {"한국어 안내: 신제품 소개와 이번 주 특별 가격", "김 민수", "가격표.txt"}},
    {"several scripts", {"Grüße – Привет – 日本語 – 한국어 – 😀", "Zoë 山田", "Grüße 日本.txt"}},
};

// The language of each charset, compared ignoring case.
const std::pair<std::string_view, std::string_view> kCharsetLanguages[] = {
    {"us-ascii", "english"},           {"irv", "english"},
    {"utf-8", "several scripts"},      {"utf8", "several scripts"},
    {"utf-7", "several scripts"},      {"unicode", "several scripts"},
    {"unicodeFEFF", "several scripts"}, {"x-user-defined", "german"},
    {"iso-8859-1", "german"},          {"windows-1252", "german"},
    {"iso-8859-15", "german"},         {"macintosh", "german"},
    {"DIN_66003", "german"},           {"x-ia5-german", "german"},
    {"NS_4551-1", "norwegian"},        {"x-ia5-norwegian-1", "norwegian"},
    {"SEN_850200_B", "swedish"},       {"x-ia5-swedish", "swedish"},
    {"iso-8859-2", "polish"},          {"windows-1250", "polish"},
    {"ibm852", "polish"},              {"iso-8859-3", "esperanto"},
    {"iso-8859-4", "lithuanian"},      {"iso-8859-13", "lithuanian"},
    {"windows-1257", "lithuanian"},    {"iso-8859-5", "russian"},
    {"windows-1251", "russian"},       {"koi8-r", "russian"},
    {"ibm866", "russian"},             {"mac-cyrillic", "russian"},
    {"koi8-u", "ukrainian"},           {"iso-8859-7", "greek"},
    {"windows-1253", "greek"},         {"windows-1254", "turkish"},
    {"iso-8859-9", "turkish"},         {"iso-8859-8", "hebrew"},
    {"windows-1255", "hebrew"},        {"iso-8859-6", "arabic"},
    {"windows-1256", "arabic"},        {"windows-1258", "vietnamese"},
    {"windows-874", "thai"},           {"shift-jis", "japanese"},
    {"shift_jis", "japanese"},         {"iso-2022-jp", "japanese"},
    {"csISO2022JP", "japanese"},       {"euc-jp", "japanese"},
    {"x-euc", "japanese"},             {"_autodetect", "japanese"},
    {"gb2312", "chinese simplified"},  {"gbk", "chinese simplified"},
    {"gb18030", "chinese simplified"}, {"hz-gb-2312", "chinese simplified"},
    {"big5", "chinese traditional"},   {"euc-kr", "korean"},
    {"ks_c_5601", "korean"},           {"iso-2022-kr", "korean"},
    {"_autodetect_kr", "korean"},
};

// Charsets a platform may lack, with the reason; a row of one that this platform lacks is skipped.
const std::map<std::string_view, std::string_view> kMaybeMissing = {
    {"hz-gb-2312", "iconv has no HZ; Wine 8 has no code page 52936 (its MLang lists it but converts nothing)"},
    {"gb18030", "Wine 8 has no code page 54936 (its MLang lists it but converts nothing)"},
    {"iso-2022-kr", "Wine 8 has no code page 50225, in its code pages or MLang"},
};

// Charset names Python's email package does not know: messages with words in them are not handed to it.
const std::map<std::string_view, std::string_view> kPythonLacks = {
    {"windows-874", "Python knows code page 874 as cp874 only"},
    {"x-euc", "Microsoft's name for EUC-JP (Windows converts it, iconv does not)"},
};

struct Row {
  std::string charset;
  std::string language;  // empty when no language names the charset
  std::string subject, name, file;
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.charset << " (" << row.language << ")"; }

std::string SourceFile(const std::string& relative) {
  const char* source = std::getenv("TORVANE_SOURCE_DIR");
  return std::string(source ? source : ".") + "/" + relative;
}

// The keys of the [Charset] section of the program's index file: what the compose window offers.
std::vector<std::string> ComposeWindowCharsets() {
  std::ifstream in(SourceFile("torvane/torvane.dbi"));
  std::vector<std::string> names;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with('[')) inside = line == "[Charset]";
    else if (inside && !line.starts_with(';') && line.find('=') != std::string::npos)
      names.push_back(line.substr(0, line.find('=')));
  }
  return names;
}

// The compose window's charsets, then every other name of the program's charset table.
std::vector<Row> Rows() {
  std::vector<std::string> names = ComposeWindowCharsets();
  for (const platform::CharsetRow& row : platform::kCharsetRows) names.emplace_back(row.name);
  std::vector<Row> rows;
  for (const std::string& name : names) {
    bool seen = false;
    for (const Row& row : rows) seen = seen || EqualsNoCase(row.charset, name);
    if (seen) continue;
    Row row{name, "", "", "", ""};
    for (const auto& [charset, language] : kCharsetLanguages) {
      if (!EqualsNoCase(charset, name)) continue;
      row.language = language;
      row.subject = kLanguages.at(language).subject;
      row.name = kLanguages.at(language).name;
      row.file = kLanguages.at(language).file;
    }
    rows.push_back(row);
  }
  // Text that is no language: control bytes, and the bytes of ISO-2022-JP given as they are, escapes and all.
  rows.push_back({"utf-8", "control bytes", "Alert\x07 \x1b$B$3$s$K$A$O\x1b(B and \x0b\x0c tabs\tstay",
                  "Bell\x07 \x1b$B;3ED\x1b(B", "control.txt"});
  return rows;
}

std::string Hex(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    auto u = static_cast<unsigned char>(c);
    out += "0123456789abcdef"[u >> 4];
    out += "0123456789abcdef"[u & 15];
  }
  return out;
}

// Whether ASCII text in the charset is written with escapes or shifts.
bool IsStateful(std::string_view charset) {
  for (std::string_view prefix : {"iso-2022-", "csiso2022", "hz-gb", "utf-7"})
    if (StartsWithNoCase(charset, prefix)) return true;
  return false;
}

// A mailbox as DecodeGetField gives it: a display name holding characters an address list gives meaning to comes
// back quoted, so that it still names one mailbox.
std::string Mailbox(const std::string& name, const std::string& address) {
  if (name.find_first_of("()<>[]:;@\\,.\"") == std::string::npos) return name + " <" + address + ">";
  std::string quoted = "\"";
  for (char c : name) quoted += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
  return quoted + "\" <" + address + ">";
}

std::string Field(int handle, const char* name) {
  std::vector<char> buffer(4096, '\0');
  EXPECT_EQ(DecodeGetField(handle, name, buffer.data(), static_cast<int>(buffer.size())), handle) << name;
  return buffer.data();
}

// Every encoded word of the text: its charset, letter and decoded bytes, and its whole length.
struct Word {
  std::string charset;
  char letter;
  std::string bytes;
  size_t length;
};

std::vector<Word> EncodedWords(std::string_view text) {
  std::vector<Word> words;
  for (size_t open = 0; (open = text.find("=?", open)) != std::string_view::npos;) {
    size_t mark = text.find('?', open + 2);
    size_t close = mark == std::string_view::npos ? mark : text.find("?=", mark + 3);
    if (close == std::string_view::npos) break;
    Word word{std::string(text.substr(open + 2, mark - open - 2)), text[mark + 1], "", close + 2 - open};
    std::string_view payload = text.substr(mark + 3, close - mark - 3);
    if (word.letter == 'B' || word.letter == 'b') {
      word.bytes = platform::Base64Decode(payload);
    } else {
      for (size_t i = 0; i < payload.size(); ++i) {
        if (payload[i] == '=' && i + 2 < payload.size()) {
          word.bytes += static_cast<char>(std::stoi(std::string(payload.substr(i + 1, 2)), nullptr, 16));
          i += 2;
        } else {
          word.bytes += payload[i] == '_' ? ' ' : payload[i];
        }
      }
    }
    words.push_back(word);
    open = close + 2;
  }
  return words;
}

std::filesystem::path MessagesFolder() {
  const char* folder = std::getenv("TORVANE_HEADER_MESSAGES");
  return folder ? std::filesystem::path(folder) : std::filesystem::path();
}

class HeaderCharsets : public encode_mail::EncodeMailTest, public testing::WithParamInterface<Row> {
 public:
  static void SetUpTestSuite() {
    // The folder holds this run's messages only.
    if (!MessagesFolder().empty()) {
      std::filesystem::remove_all(MessagesFolder());
      std::filesystem::create_directories(MessagesFolder());
    }
  }
};

}  // namespace

TEST_P(HeaderCharsets, StoredAsPrintableAsciiAndReadBack) {
  const Row& row = GetParam();
  ASSERT_FALSE(row.language.empty()) << "no language names the charset " << row.charset;
  if (!CharsetToUtf8("a", row.charset, false)) {
    auto missing = kMaybeMissing.find(row.charset);
    if (missing != kMaybeMissing.end()) GTEST_SKIP() << row.charset << ": " << missing->second;
  }
  ASSERT_FALSE(MessagesFolder().empty()) << "TORVANE_HEADER_MESSAGES names no folder";
  const std::string from = row.name + " <sender@example.com>";
  const std::string to = row.name + " <rcpt@example.com>, plain@example.com";
  const int h = CreateMail(0, kMailText);
  handles_.push_back(h);
  SetMessageField(h, "Charset", row.charset.c_str());
  SetMessageField(h, "Subject", row.subject.c_str());
  SetMessageField(h, "From", from.c_str());
  SetMessageField(h, "To", to.c_str());
  SetMessageField(h, "X-Campaign", row.subject.c_str());
  SetMessageField(h, "MailBodyText", "body");
  // Through the platform's file layer, whose paths are UTF-8 on both systems.
  const std::string attachment = dir_.path().string() + platform::PathSeparator() + row.file;
  {
    platform::File file;
    ASSERT_EQ(file.Open(attachment, platform::kOpenWrite | platform::kOpenCreate | platform::kOpenTruncate), 0);
    ASSERT_EQ(file.WriteAll("attached"), 0);
  }
  AttachFile(h, attachment.c_str());
  ASSERT_EQ(EncodeMailToMemory(h), 1);
  const std::string message = encode_mail::Kept(h);
  const size_t end = message.find("\r\n\r\n");
  ASSERT_NE(end, std::string::npos);
  const std::string header = message.substr(0, end + 2);

  // The parts' header lines too; the bodies are quoted-printable and base64, ASCII as well.
  for (size_t start = 0, number = 1; start < message.size(); ++number) {
    size_t line_end = message.find("\r\n", start);
    ASSERT_NE(line_end, std::string::npos);
    std::string_view line = std::string_view(message).substr(start, line_end - start);
    for (char c : line)
      EXPECT_TRUE((c >= ' ' && c <= '~') || c == '\t') << "line " << number << " holds byte " << Hex({&c, 1});
    EXPECT_LE(line.size(), 78u) << "line " << number;
    start = line_end + 2;
  }
  for (const Word& word : EncodedWords(message)) {
    SCOPED_TRACE(word.charset + " word " + Hex(word.bytes));
    EXPECT_LE(word.length, 75u);
    // Whole characters, and the same bytes when its text is written again: a stateful charset's word ends in ASCII.
    std::optional<std::string> text = CharsetToUtf8(word.bytes, word.charset, false);
    ASSERT_TRUE(text);
    if (IsStateful(word.charset)) {
      EXPECT_EQ(word.letter, 'B');
      EXPECT_EQ(Utf8ToCharset(*text, word.charset), word.bytes);
    }
  }
  // Japanese mail programs write ISO-2022-JP header text as encoded words in it.
  if (EqualsNoCase(row.charset, "iso-2022-jp")) {
    EXPECT_NE(header.find("=?iso-2022-jp?B?"), std::string::npos);
  }

  const int decoded = DecodeHeader(0, header.c_str(), static_cast<int>(header.size()));
  ASSERT_GT(decoded, 0);
  EXPECT_EQ(Field(decoded, "Subject"), row.subject);
  EXPECT_EQ(Field(decoded, "X-Campaign"), row.subject);
  EXPECT_EQ(Field(decoded, "From"), Mailbox(row.name, "sender@example.com"));
  EXPECT_EQ(Field(decoded, "To"), Mailbox(row.name, "rcpt@example.com") + ", plain@example.com");
  DecodeClear(decoded);

  if (auto lacks = kPythonLacks.find(row.charset);
      lacks != kPythonLacks.end() && header.find("=?" + row.charset + "?") != std::string::npos) {
    std::cout << row.charset << " not read by Python: " << lacks->second << "\n";
    return;
  }
  std::string file = std::to_string(h) + "-" + row.charset;
  test::WriteFile(MessagesFolder() / (file + ".eml"), message);
  // One line a value: its field, the subject's text or the first mailbox's display name, and that mailbox's address.
  std::string expected;
  for (const char* field : {"Subject", "X-Campaign"}) expected += std::string(field) + "\t" + Hex(row.subject) + "\t\n";
  expected += "From\t" + Hex(row.name) + "\tsender@example.com\n";
  expected += "To\t" + Hex(row.name) + "\trcpt@example.com\n";
  expected += "filename\t" + Hex(row.file) + "\t\n";
  test::WriteFile(MessagesFolder() / (file + ".expected"), expected);
}

INSTANTIATE_TEST_SUITE_P(Charsets, HeaderCharsets, testing::ValuesIn(Rows()),
                         [](const testing::TestParamInfo<Row>& info) {
                           std::string name = std::to_string(info.index) + "_" + info.param.charset;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });
