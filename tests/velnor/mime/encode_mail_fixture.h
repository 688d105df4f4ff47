// The fixture and helpers of the EncodeMail tests: a mail with header fields outside ASCII, encoded into a temporary
// folder, and our own parser's reading of the file.
#pragma once

#include "tests/support/temp_dir.h"
#include "platform/base64.h"
#include "velnor/mail_record.h"
#include "velnor/mime/mime_message.h"
#include "velnor/velnor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace encode_mail {

using namespace velnor;

inline const std::string kSubject =
    "Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln \xE2\x80\x93 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";
inline const std::string kFrom = "\"M\xC3\xBCller, J\xC3\xB6rg\" <j@example.de>";
inline const std::string kTo = "Zo\xC3\xAB <zoe@example.com>, b@example.com";
inline const std::string kText = "Hello Zo\xC3\xAB,\r\n.\r\na line with = and trailing blank \r\n" +
                                 std::string(100, 'x') + "\r\n\xE2\x82\xAC 100";
inline const std::string kHtmlTemplate =
    "<html><body><p>caf\xC3\xA9</p><IMG SRC=\"IMAGE\" alt=x><table><td background='IMAGE'></td></table></body></html>";

inline std::string WithLf(std::string text) {
  for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
  return text;
}

inline std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
  return text;
}

inline std::string Binary(size_t n, int seed) {
  std::string bytes(n, '\0');
  unsigned state = static_cast<unsigned>(seed);
  for (auto& b : bytes) b = static_cast<char>((state = state * 1103515245u + 12345u) >> 16);
  return bytes;
}

// The message with what each encoding draws anew (its time, identifier, boundaries and image numbers) cut to the
// start of its line, so that two encodings compare by their other bytes.
inline std::string MaskedDrawnParts(std::string message) {
  for (size_t at = 0; (at = message.find("attach", at)) != std::string::npos;) {
    at += 6;
    const size_t end = message.find_first_not_of("0123456789", at);
    if (end != std::string::npos && message.compare(end, 7, "@velnor") == 0) message.erase(at, end - at);
  }
  std::string out;
  for (size_t start = 0; start < message.size();) {
    size_t end = message.find("\r\n", start);
    end = end == std::string::npos ? message.size() : end + 2;
    std::string line = message.substr(start, end - start);
    for (const char* drawn : {"Date:", "Message-ID:", "\t", "--", " boundary="}) {
      if (line.starts_with(drawn)) line = std::string(drawn) + "\r\n";
    }
    out += line;
    start = end;
  }
  return out;
}

struct Record {
  int state;
  int encode_result;
  std::string message_file;
};

inline Record RecordOf(int handle) {
  MailTable& table = GetMailTable();
  std::lock_guard guard(table.lock);
  MailRecord* r = MailRecordAt(table.Position(handle));
  return r ? Record{r->state, r->encode_result, r->message_file} : Record{-1, 0, ""};
}

// The message EncodeMailToMemory kept in the record.
inline std::string Kept(int handle) {
  MailTable& table = GetMailTable();
  std::lock_guard guard(table.lock);
  MailRecord* r = MailRecordAt(table.Position(handle));
  return r ? r->encoded : std::string();
}

class EncodeMailTest : public ::testing::Test {
 protected:
  // A mail with the usual header fields in UTF-8.
  int NewMail(int type, const std::string& charset = "utf-8") {
    int h = CreateMail(0, type);
    SetMessageField(h, "Charset", charset.c_str());
    SetMessageField(h, "Subject", kSubject.c_str());
    SetMessageField(h, "From", kFrom.c_str());
    SetMessageField(h, "To", kTo.c_str());
    handles_.push_back(h);
    return h;
  }

  std::string Encode(int h, int expected = 1) {
    std::string out = dir_ / ("m" + std::to_string(h) + ".eml");
    EXPECT_EQ(EncodeMail(h, out.c_str()), expected);
    return out;
  }

  void TearDown() override {
    for (int h : handles_) ClearMail(h);
  }

  test::TempDir dir_{"encodemail"};
  std::vector<int> handles_;
};

// A file read in one piece (large files too).
inline std::string ReadWhole(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::string bytes(std::filesystem::file_size(path), '\0');
  file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// Our own parser: the stored file parses whole into the same parts.
inline void ParseOwn(const std::string& path, CMime::CMimeMessage& message) {
  std::string text = ReadWhole(path);
  ASSERT_EQ(message.Load(text.data(), text.size()), static_cast<ptrdiff_t>(text.size()));
}

// The leaf parts our own parser reads, depth-first.
inline void Leaves(const CMime::CMimeBody& body, std::vector<const CMime::CMimeBody*>& leaves) {
  if (body.Parts().empty()) leaves.push_back(&body);
  for (const auto& part : body.Parts()) Leaves(*part, leaves);
}

}  // namespace encode_mail
