// Every file the library opens by name, under names outside ASCII: the body, the attachment, the encoded message,
// the message SendMail reads, the one Pop3RETR writes and the trust file of TLS certificates. The names are UTF-8 and
// must reach the file system as they are, on Windows as well (where the narrow C-runtime calls would take them in the
// ANSI code page): the Windows build runs this with UTF-8 as the process's code page and with the system's ANSI code
// page. The peers are played by the test on loopback.
#include "velnor/velnor.h"

#include "platform/base64.h"
#include "platform/file_bytes.h"
#include "platform/file_io.h"
#include "platform/process.h"
#include "platform/utf8_path.h"

#include "tests/velnor/line_peer.h"
#include "tests/velnor/pop3/pop3_test_util.h"
#include "velnor/tls_trust.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string kBodyName = "Grüße-текст.txt";
const std::string kAttachmentName = "Anhang-äöü-日本.bin";
const std::string kMessageName = "Nachricht-ß.eml";
const std::string kRetrievedName = "Empfangen-ü €.eml";
const std::string kTrustName = "Zertifikate-Ö 中文 😀.ini";

class FileNames : public testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    folder_ = platform::Utf8FromPath(std::filesystem::temp_directory_path()) + "/torvane-names-" +
              std::to_string(platform::ProcessNumber()) + "-" + std::to_string(counter++);
    ASSERT_EQ(platform::MakeFolder(folder_), 0) << folder_;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(platform::PathFromUtf8(folder_), ignored);
  }
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  std::string Read(const std::string& name) const {
    std::string bytes;
    EXPECT_EQ(platform::ReadFileBytes(Path(name), &bytes), 0) << name;
    return bytes;
  }
  // The names in the folder as the system lists them, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const std::string& name : platform::FolderNames(folder_))
      if (name != "." && name != "..") names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string folder_;
};

// Reads what the client sends up to `until` and answers with reply; what came since the last answer.
std::string Answer(test::LinePeer& peer, size_t* seen, std::string_view until, std::string_view reply) {
  const std::string all = peer.ReceiveUntil(until, 10000, *seen);
  std::string got = all.substr(*seen);
  *seen = all.size();
  peer.Send(reply);
  return got;
}

}  // namespace

TEST_F(FileNames, MailIsComposedFromAndWrittenToFilesNamedOutsideAscii) {
  const std::string attachment = std::string("\x00\x01\xff binary\r\n.", 13);
  ASSERT_TRUE(platform::ReplaceFileBytes(Path(kBodyName), "the body text\r\n"));
  ASSERT_TRUE(platform::ReplaceFileBytes(Path(kAttachmentName), attachment));

  int h = CreateMail(0, 1);
  ASSERT_GT(h, 0);
  EXPECT_EQ(ImportBodyFromFile(h, Path(kBodyName).c_str(), 1), 1);
  EXPECT_EQ(AttachFile(h, Path(kAttachmentName).c_str()), 1);
  SmtpCommand(h, "RCPT TO", "rcpt@example.test");
  test::LinePeer peer;
  SetSmtpRelay(h, "127.0.0.1", "me@sender.test", peer.port(), 0, 0, "", "");
  ASSERT_EQ(EncodeMail(h, Path(kMessageName).c_str()), 1);
  EXPECT_EQ(Names(), (std::vector<std::string>{kAttachmentName, kBodyName, kMessageName}));
  const std::string message = Read(kMessageName);
  EXPECT_NE(message.find("the body text"), std::string::npos) << message;
  EXPECT_NE(message.find(platform::Base64Encode(attachment)), std::string::npos) << message;

  // SendMail streams the encoded file, found under its name.
  std::string data;
  std::thread server([&] {
    if (!peer.Accept()) return;
    peer.Send("220 peer\r\n");
    size_t seen = 0;
    for (const char* reply : {"250 peer\r\n", "250 ok\r\n", "250 ok\r\n", "354 go on\r\n"})
      Answer(peer, &seen, "\r\n", reply);
    data = Answer(peer, &seen, "\r\n.\r\n", "250 queued\r\n");
    Answer(peer, &seen, "\r\n", "221 bye\r\n");
  });
  EXPECT_EQ(SendMail(h, 0, 0), 1);
  server.join();
  EXPECT_EQ(data, message + ".\r\n");
  ClearMail(h);
}

TEST_F(FileNames, Pop3RetrWritesTheFileUnderItsName) {
  test::LinePeer peer;
  std::string sent;
  std::thread server([&] {
    if (!peer.Accept()) return;
    peer.Send("+OK ready\r\n");
    size_t seen = 0;
    sent += Answer(peer, &seen, "\r\n", "+OK\r\n");
    sent += Answer(peer, &seen, "\r\n", "+OK Logged in.\r\n");
    sent += Answer(peer, &seen, "\r\n", "+OK 20 octets\r\nSubject: x\r\n\r\n..dot\r\n.\r\n");
    sent += peer.ReceiveAll(2000).substr(seen);
  });
  int h = Pop3Start("file names", 0);
  ASSERT_GT(h, 0);
  ASSERT_EQ(Pop3CONNECT(h, "127.0.0.1", peer.port(), 0, "u", "p"), 1) << test::QueryLog(h, 0);
  EXPECT_EQ(Pop3RETR(h, 1, Path(kRetrievedName).c_str()), 20) << test::QueryLog(h, 0);
  Pop3Clear(h);
  server.join();
  EXPECT_EQ(sent, "USER u\r\nPASS p\r\nRETR 1\r\n");
  EXPECT_EQ(Names(), std::vector<std::string>{kRetrievedName});
  EXPECT_EQ(Read(kRetrievedName), "Subject: x\r\n\r\n.dot\r\n");
}

TEST_F(FileNames, TheTrustFileIsWrittenUnderItsName) {
  ASSERT_EQ(SslTrustFile(Path(kTrustName).c_str()), 1);
  velnor::CertificateFingerprint print{};
  print.fill(0xAB);
  EXPECT_TRUE(velnor::JudgeCertificate("relay.example.test", 465, velnor::kCertificateUnknownIssuer, print).accepted)
      << "a first sight, recorded";
  SslTrustFile(nullptr);
  EXPECT_EQ(Names(), std::vector<std::string>{kTrustName});
  EXPECT_NE(Read(kTrustName).find("relay.example.test:465=" + velnor::FingerprintText(print)), std::string::npos)
      << Read(kTrustName);
}
