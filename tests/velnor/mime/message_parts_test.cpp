// The pieces message encoding is made of: dates, media types by extension, identifiers and Content-IDs under
// many threads.
#include "tests/support/temp_dir.h"
#include "velnor/mail_record.h"
#include "velnor/mime/mail_composer.h"
#include "velnor/mime/media_types.h"
#include "velnor/mime/rfc822_date.h"
#include "velnor/velnor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace velnor;

namespace {

class ScopedZone {
 public:
  explicit ScopedZone(const char* zone) {
    const char* old = std::getenv("TZ");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedZone() {
    if (had_) setenv("TZ", old_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  bool had_;
  std::string old_;
};

std::string Date(int month, int day, int year, int hour, int minute, int second) {
  char text[40] = {};
  FormatRfc822Date(month, day, year, hour, minute, second, text);
  return text;
}

}  // namespace

TEST(Rfc822Date, WritesLocalTimeWithItsOffset) {
  const struct {
    const char* zone;
    int month, day, year, hour, minute, second;
    const char* expected;
  } cases[] = {
      {"CET-1CEST,M3.5.0,M10.5.0/3", 6, 3, 2025, 14, 5, 9, "Tue, 3 Jun 2025 14:05:09 +0200"},
      {"CET-1CEST,M3.5.0,M10.5.0/3", 1, 15, 2025, 8, 0, 0, "Wed, 15 Jan 2025 08:00:00 +0100"},
      {"EST5EDT,M3.2.0,M11.1.0", 7, 4, 2025, 23, 30, 0, "Fri, 4 Jul 2025 23:30:00 -0400"},  // UTC is a day on
      {"IST-5:30", 12, 31, 2024, 1, 2, 3, "Tue, 31 Dec 2024 01:02:03 +0530"},                 // and a year back
      {"NST3:30", 2, 28, 2025, 22, 0, 0, "Fri, 28 Feb 2025 22:00:00 -0330"},                  // and a month on
      {"UTC0", 2, 29, 2024, 0, 0, 0, "Thu, 29 Feb 2024 00:00:00 +0000"},
  };
  for (const auto& c : cases) {
    ScopedZone zone(c.zone);
    EXPECT_EQ(Date(c.month, c.day, c.year, c.hour, c.minute, c.second), c.expected) << c.zone;
  }
}

TEST(MediaTypes, ComeFromTheLowerCasedExtension) {
  const std::pair<std::string, std::string> cases[] = {
      {"report.PDF", "application/pdf"},        {"C:\\dir\\sheet.xls", "application/vnd.ms-excel"},
      {"noextension", "application/octet-stream"}, {"photo.jpeg", "application/octet-stream"},
      {"photo.JPG", "image/pjpeg"},             {"page.html", "application/octet-stream"},
      {"page.htm", "text/html"},                {"notes.trf", "text/rtf"},
      {"notes.rtf", "application/octet-stream"}, {"a.b/c", "application/octet-stream"},
      {"clip.mpg", "video/mpeg"},               {"song.rm", "application/x-pn-realaudio"},
  };
  for (const auto& [path, type] : cases) EXPECT_EQ(MimeTypeFromExtension(path), type) << path;
}

// Many threads encoding at once, as the send workers do: each record is encoded on its own, Message-IDs differ
// even within one second, and every inline image gets a Content-ID of its own.
TEST(EncodeMailThreads, RecordsEncodeIndependentlyWithDistinctIdentifiers) {
  test::TempDir dir("encodethreads");
  test::WriteFile(dir / "logo.gif", "GIF89a");
  const std::string html = "<img src=\"" + (dir / "logo.gif") + "\">";
  constexpr int kThreads = 8, kPerThread = 25;
  std::vector<std::vector<std::string>> texts(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        int h = CreateMail(0, kMailHtml);
        std::string subject = "thread " + std::to_string(t) + " mail " + std::to_string(i);
        SetMessageField(h, "Subject", subject.c_str());
        SetMessageField(h, "MailBodyHtml", html.c_str());
        std::string path = dir / (std::to_string(t) + "-" + std::to_string(i) + ".eml");
        if (EncodeMail(h, path.c_str()) == 1) texts[t].push_back(test::ReadFile(path));
        ClearMail(h);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  std::set<std::string> message_ids, content_ids;
  auto field = [](const std::string& text, const std::string& name) {
    size_t at = text.find("\r\n" + name + ": ");
    if (at == std::string::npos) return std::string();
    at += name.size() + 4;
    return text.substr(at, text.find("\r\n", at) - at);
  };
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(texts[t].size(), static_cast<size_t>(kPerThread));
    for (int i = 0; i < kPerThread; ++i) {
      const std::string& text = texts[t][i];
      EXPECT_EQ(field(text, "Subject"), "thread " + std::to_string(t) + " mail " + std::to_string(i));
      message_ids.insert(field(text, "Message-ID"));
      content_ids.insert(field(text, "Content-ID"));
    }
  }
  EXPECT_EQ(message_ids.size(), static_cast<size_t>(kThreads * kPerThread));
  EXPECT_EQ(content_ids.size(), static_cast<size_t>(kThreads * kPerThread));
}
