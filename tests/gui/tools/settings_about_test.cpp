// Preference settings (the four switches read and written, the languages offered, the start at log-in) and the
// About box's credits.
#include "tests/gui/tools/tool_test_fixture.h"

#include "tests/gui/support/autostart_entry.h"
#include "tests/gui/support/loop_script.h"
#include "tests/gui/support/message_box_answer.h"
#include "platform/clock.h"
#include "torvane/core/program/product.h"
#include "torvane/core/program/settings.h"
#include "torvane/core/store/ini_access.h"
#include "torvane/resource/resource.h"
#include "torvane/tools/about_box.h"
#include "torvane/tools/auto_run.h"
#include "torvane/tools/settings_dialog.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace {

// Runs the settings dialog as the user: optional clicks on its check boxes, then OK or Cancel.
INT_PTR RunSettings(CDlgSettings& settings, std::vector<int> clicks, int button) {
  // The script has to exist before DoModal, which returns only once the dialog has closed. Its
  // lambdas hold references and read m_hWnd when they run, by which time the dialog has a window.
  LoopScript script({[&] {
                       // Each click is sent, not posted, so the check box has changed before the
                       // next click and before the closing button reads it.
                       for (int id : clicks) ClickControl(settings.m_hWnd, id);
                       ::SendMessageW(::GetDlgItem(settings.m_hWnd, button), BM_CLICK, 0, 0);
                     }},
                    [&] { ::PostMessageW(settings.m_hWnd, WM_COMMAND, IDCANCEL, 0); });
  return settings.DoModal();
}

using SettingsTest = ToolWindowTest;

// Each case goes from a settings file through the dialog and back to the stored keys. OK stores
// all four switches, even those the file lacked, while Cancel stores nothing.
TEST_F(SettingsTest, OkWritesTheFourSwitchesAndKeepsTheTipsTheTaskPaneShows) {
  struct Case {
    const char* settings_file;  // "" for none
    std::vector<int> clicks;
    int button;
    // AutoMinimize, AutoRun, NoWizard, TipsOfTheDay as stored afterwards; -1 for a missing key.
    std::vector<int> stored;
  };
  // In the last case the file holds only TipsOfTheDay=1. The three clicks turn tips from 1 to 0
  // and the two unset switches from 0 to 1, and AutoRun, not clicked, is stored as 0: {1, 0, 1,
  // 0}. The first case shows the defaults, where only the tips are on.
  const Case cases[] = {
      {"", {}, IDOK, {0, 0, 0, 1}},
      {"", {}, IDCANCEL, {-1, -1, -1, -1}},
      {"[SYSTEM]\r\nTipsOfTheDay=0\r\nAutoRun=1\r\n", {}, IDOK, {0, 1, 0, 0}},
      {"[SYSTEM]\r\nTipsOfTheDay=1\r\n", {IDC_SHOW_TIPS, IDC_NO_WIZARD, IDC_AUTO_MINIMIZE}, IDOK, {1, 0, 1, 0}},
  };
  const char* keys[] = {"AutoMinimize", "AutoRun", "NoWizard", "TipsOfTheDay"};
  for (const Case& c : cases) {
    // Keys stored by the previous case would otherwise show up in this one. The result is ignored
    // because there may be no file yet.
    std::remove(torvane::SettingsFilePath().c_str());
    if (*c.settings_file) {
      ASSERT_TRUE(gui_test::WriteFile(torvane::SettingsFilePath(), c.settings_file));
    }
    CDlgSettings settings;
    EXPECT_EQ(RunSettings(settings, c.clicks, c.button), c.button);
    for (size_t i = 0; i < 4; ++i) {
      // The default of -1 tells a key that was never written from one stored as 0.
      EXPECT_EQ(torvane::ReadIniInt("SYSTEM", keys[i], -1), c.stored[i]) << c.settings_file << " " << keys[i];
    }
    // After Cancel without a file there is no key to read, so this also compares the dialog's
    // default with the one ReadSetting falls back on.
    EXPECT_EQ(settings.TipsOfTheDay, torvane::ReadSetting(torvane::kSettingTipsOfTheDayTaskPane))
        << "the dialog and the task pane agree";
  }
}

TEST_F(SettingsTest, OffersEveryLanguageFileAndShowsTheDataFolder) {
  CDlgSettings settings;
  std::vector<std::string> offered;
  std::string folder;
  LoopScript script({[&] {
                       const HWND combo = ::GetDlgItem(settings.m_hWnd, IDC_LANGUAGE);
                       for (int i = 0; i < ::SendMessageW(combo, CB_GETCOUNT, 0, 0); ++i) {
                         // CB_GETLBTEXT is not told the buffer's size, so a language name may have
                         // at most 63 characters plus the terminator.
                         WCHAR text[64] = {};
                         ::SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
                         offered.push_back(CString(text).ToUtf8());
                       }
                       // The folder is read while the dialog is open, because its controls are
                       // gone once DoModal returns.
                       folder = CWnd::FromHandle(::GetDlgItem(settings.m_hWnd, IDC_DATA_FOLDER))->GetWindowText().ToUtf8();
                       ::SendMessageW(::GetDlgItem(settings.m_hWnd, IDCANCEL), BM_CLICK, 0, 0);
                     }},
                    [&] { ::PostMessageW(settings.m_hWnd, WM_COMMAND, IDCANCEL, 0); });
  settings.DoModal();
  // Only English is looked for, so other language files may be present without changing the
  // result.
  EXPECT_NE(std::find(offered.begin(), offered.end(), "English"), offered.end());
  EXPECT_EQ(settings.Language.ToUtf8(), torvane::CurrentLanguage());
  EXPECT_EQ(folder, torvane::DataPath({}, {}));
}

TEST(AutoRun, StartCommandRunsTheProgramUnderWine) {
  struct Case {
    const char* program;
    const char* prefix;  // nullptr: none
    const char* command;
  };
  // A plain path stays bare, and one with a space is put in double quotes. In the last case the
  // dollar sign and the inner quotes also get a backslash, and an empty prefix counts as none, so
  // no env part appears.
  const Case cases[] = {
      {"/opt/torvane/torvane.exe.so", nullptr, "wine /opt/torvane/torvane.exe.so"},
      {"/home/ann/My Programs/torvane.exe.so", "/home/ann/.wine", "env WINEPREFIX=/home/ann/.wine wine "
                                                                  "\"/home/ann/My Programs/torvane.exe.so\""},
      {"/opt/$x/\"t\".exe.so", "", "wine \"/opt/\\$x/\\\"t\\\".exe.so\""},
  };
  for (const Case& c : cases) {
    // A null prefix becomes nullopt, which keeps "no prefix" and "empty prefix" as two separate
    // inputs.
    EXPECT_EQ(torvane::ProgramStartCommand(c.program, c.prefix ? std::optional<std::string_view>(c.prefix)
                                                                : std::nullopt),
              c.command);
  }
}

TEST_F(SettingsTest, StartAtLogInWritesTheAutostartEntryAndReportsAFailure) {
  gui_test::AutostartEntry entry;
  MessageBoxAnswer boxes;
  EXPECT_TRUE(torvane::ApplyAutoRun(true, nullptr));
  const std::optional<std::string> command = torvane::AutoRunCommand();
  ASSERT_TRUE(command.has_value());
  EXPECT_TRUE(gui_test::StartsThisProgram(*command)) << *command;
  // The command must name the running test program itself, so renaming that program means changing
  // this text.
  EXPECT_NE(command->find("gui_tool_dialogs_test"), std::string::npos) << *command;
  EXPECT_TRUE(torvane::ApplyAutoRun(false, nullptr));
  EXPECT_FALSE(torvane::AutoRunCommand().has_value());
  // Neither successful call may show a message, so the single box counted below belongs to the
  // failing call.
  EXPECT_TRUE(boxes.boxes().empty());

  // The entry cannot be written.
  ASSERT_TRUE(entry.Block());
  // The entry was removed before the block, so a command found after this call could only come
  // from the failed write.
  EXPECT_FALSE(torvane::ApplyAutoRun(true, nullptr));
  EXPECT_FALSE(torvane::AutoRunCommand().has_value());
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_NE(boxes.boxes()[0].text.Find(L"could not"), -1);
}

class AboutBoxTest : public ToolWindowTest {
 protected:
  // Hides the two-argument version of the base class, which still deletes the language file in
  // TearDown.
  void UseLanguage(const std::string& text) { ToolWindowTest::UseLanguage("ToolTest", text); }
  // Runs the box, reads its credits and closes it with a click on them.
  void RunAbout() {
    CDlgAbout about;
    LoopScript script({[&] {
                         // The credits are copied into the fixture because the box is local to
                         // RunAbout and the tests check them after it is gone. The click is
                         // posted, so it is handled after this step has returned.
                         lines = about.m_credits.Lines();
                         last_line = about.m_credits.PageLastLine();
                         ::PostMessageW(about.m_credits.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
                       }},
                      [&] { ::PostMessageW(about.m_hWnd, WM_COMMAND, IDCANCEL, 0); });
    EXPECT_EQ(about.DoModal(), IDOK) << "a click on the credits closes the box as OK does";
  }
  std::vector<CString> lines;
  int last_line = -1;
};

TEST_F(AboutBoxTest, CreditsComeFromTheLanguageFileWithPlaceholdersAndAClosingLine) {
  // The parentheses belong to the placeholder and vanish with it: "Since (%Year%)" becomes "Since
  // 2026" in that year. The empty Credit002 must survive as a blank line.
  UseLanguage("[DlgAbout]\r\nCreditCnt=3\r\nCredit001=Torvane (%Version%)\r\nCredit002=\r\n"
              "Credit003=Since (%Year%)\r\n");
  RunAbout();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ASSERT_TRUE(platform::LocalTime(now, &local));
  // tm_year counts from 1900, so 126 gives 2026. The closing line is added by the box and is not
  // in the language file.
  const std::vector<std::string> expected = {"Torvane " + torvane::GetProductString(torvane::kProductVersion), "",
                                             "Since " + std::to_string(local.tm_year + 1900), "\x01 5"};
  std::vector<std::string> shown;
  for (const CString& line : lines) shown.push_back(line.ToUtf8());
  EXPECT_EQ(shown, expected);
  // Three credits and the closing line make 4.
  EXPECT_EQ(last_line, 4);
}

TEST_F(AboutBoxTest, WithoutCreditsOnlyTheClosingLine) {
  // The section has no CreditCnt, which must read as no credits and still leave the closing line.
  UseLanguage("[DlgAbout]\r\n");
  RunAbout();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], CString(L"\x0001 5"));
  EXPECT_EQ(last_line, 1);
}

}  // namespace
