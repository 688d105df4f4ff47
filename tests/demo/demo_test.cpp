// The demo job, as scripts/demo.sh runs it: stored in a fresh data folder and sent to aiosmtpd, one personalised
// message per valid address of demo/recipients.csv.
#include "tests/core/engine_fixture.h"

#include <gtest/gtest.h>

#include <set>
#include <sys/wait.h>

namespace {

// Runs the demo program as a child process against a local mail server, then checks both the
// program's printed report and the messages the server received.
TEST(Demo, SendsTheDemoJobToEveryValidAddressOnce) {
  // Declared first so that it outlives the server and the demo process, which both use it.
  test::TempDir dir;
  test::MailServer server(dir, "received");
  ASSERT_TRUE(server.port());
  test::Process demo({TORVANE_DEMO_PROGRAM, test::SourceDir() + "/demo", dir / "data", "127.0.0.1",
                      std::to_string(server.port())});
  std::string output;
  // An empty string from ReadLine ends the loop, so the report must not have a blank line ahead of
  // the texts looked for below.
  for (std::string line; !(line = demo.ReadLine(60000)).empty();) output += line + "\n";
  const int status = demo.Stop();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  EXPECT_NE(output.find("job finished: 9 addresses, 8 valid, 1 skipped, 8 sent, 0 failed"), std::string::npos)
      << output;
  EXPECT_NE(output.find("not-an-address           not sent Invalid email address"), std::string::npos) << output;

  std::set<std::string> recipients;
  for (const auto& message : server.Received()) {
    // The insert fails for an address already seen. The comparison at the end could not find a
    // repeat, because a set holds each address once.
    EXPECT_TRUE(recipients.insert(message.at("rcpt")).second) << message.at("rcpt") << " twice";
    EXPECT_EQ(message.at("mail_from"), "news@torvane.test") << "an empty envelope sender marks a bounce";
    if (message.at("rcpt") == "grace@example.test") {
      EXPECT_EQ(message.at("subject"), "Autumn news for Grace Hopper");
      EXPECT_NE(message.at("text").find("reaches you in Arlington from everyone at Torvane."), std::string::npos)
          << message.at("text");
      EXPECT_NE(message.at("html").find("<b>Grace Hopper</b>"), std::string::npos) << message.at("html");
    }
  }
  // Comparing whole sets catches a missing recipient as well as an unexpected one.
  EXPECT_EQ(recipients, (std::set<std::string>{"ada@example.test", "alan@example.test", "grace@example.test",
                                               "edsger@example.test", "barbara@example.test", "donald@example.test",
                                               "margaret@example.test", "ken@example.test"}));
}

}  // namespace
