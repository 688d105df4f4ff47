// The compose window on a display (run under Xvfb by html_host_display.sh): maximised, every control of its header
// shows at its new place, as the golden image has it. Screenshots go to $TORVANE_SCREENSHOTS.
#include "tests/gui/compose/compose_fixture.h"

#include "tests/gui/support/golden_image.h"
#include "tests/gui/support/message_box_answer.h"
#include "torvane/resource/resource.h"

#include <cstdlib>
#include <string>

namespace compose_test {
namespace {

void Screenshot(const char* name) {
  const char* folder = std::getenv("TORVANE_SCREENSHOTS");
  if (!folder) return;
  const std::string command = std::string("mkdir -p ") + folder + " && import -window root " + folder + "/" + name +
                              ".png";
  std::system(command.c_str());
}

using ComposeOnDisplay = ComposeFixture;

TEST_F(ComposeOnDisplay, MaximisedTheHeaderControlsShowAtTheirNewPlaces) {
  // The text page: a plain edit, drawn alike on every run (the HTML page's web engine is not).
  MakeJob(torvane::kJobComposing, torvane::kMailText);
  Window window;
  window.m_nJobNo = job_no;
  MessageBoxAnswer answer(IDNO);
  gui_test::Image shown;
  CRect format, priority, client;
  window.Run({[&] { window.ShowWindow(SW_MAXIMIZE); },
              [&] {
                ::HideCaret(nullptr);
                window.GetClientRect(&client);
                window.GetDlgItem(IDC_COMPOSE_FORMAT)->GetWindowRect(&format);
                window.GetDlgItem(IDC_COMPOSE_PRIORITY)->GetWindowRect(&priority);
                window.ScreenToClient(&format);
                window.ScreenToClient(&priority);
                shown = gui_test::ScreenImage(window.m_hWnd);
                Screenshot("compose-maximised");
              },
              [&] { window.Command(ID_COMPOSE_CLOSE); }});
  ASSERT_GT(shown.width, 1000) << "not maximised";
  // Anchored to the right: the same distance from the right edge as in the template.
  EXPECT_GT(format.left, client.Width() / 2);
  EXPECT_GT(priority.left, client.Width() / 2);
  EXPECT_TRUE(gui_test::MatchesGoldenImage(shown, "compose-maximised", gui_test::kDialogTolerance));
}

}  // namespace
}  // namespace compose_test
