// The pieces message encoding is made of: media types by extension, identifiers and Content-IDs under many threads.
// (Dates in local time: rfc822_zone_test.cpp.)
#include "tests/support/temp_dir.h"
#include "velnor/mail_record.h"
#include "velnor/mime/mail_composer.h"
#include "velnor/mime/media_types.h"
#include "velnor/velnor.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace velnor;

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
  // The page's img tag names this file by its full path, which makes it the one inline image of
  // each message.
  test::WriteFile(dir / "logo.gif", "GIF89a");
  const std::string html = "<img src=\"" + (dir / "logo.gif") + "\">";
  constexpr int kThreads = 8, kPerThread = 25;
  // Each thread appends to its own vector, and the outer one has its full size before the first
  // thread starts, so no lock is needed.
  std::vector<std::vector<std::string>> texts(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop changes it while the threads run.
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        int h = CreateMail(0, kMailHtml);
        std::string subject = "thread " + std::to_string(t) + " mail " + std::to_string(i);
        SetMessageField(h, "Subject", subject.c_str());
        SetMessageField(h, "MailBodyHtml", html.c_str());
        std::string path = dir / (std::to_string(t) + "-" + std::to_string(i) + ".eml");
        // A failed encoding is not reported here; it leaves the thread's list short, which the
        // size check after the join catches.
        if (EncodeMail(h, path.c_str()) == 1) texts[t].push_back(test::ReadFile(path));
        ClearMail(h);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  std::set<std::string> message_ids, content_ids;
  // Takes the first line with that name in any header of the message, or "" when there is none.
  // The 4 added to the name's length covers the CR LF before it and the ": " after it.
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
  // 8 threads with 25 mails each must leave 200 different values; a repeated one, or a second
  // missing one, makes the set smaller.
  EXPECT_EQ(message_ids.size(), static_cast<size_t>(kThreads * kPerThread));
  EXPECT_EQ(content_ids.size(), static_cast<size_t>(kThreads * kPerThread));
}
