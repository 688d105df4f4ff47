// The settings applied to the open main window: the language relabels the window, its menu and its toolbar; the tips
// box follows its switch; start at log-in writes the autostart entry, and a failure to write it is shown and leaves the
// setting off; settings that cannot be saved are not applied.
#include "tests/gui/main/opened_windows.h"

#include "torvane/controls/menus/menu_items.h"
#include "torvane/core/program/localisation.h"
#include "torvane/core/program/product.h"
#include "torvane/core/program/settings.h"
#include "torvane/core/store/ini_access.h"
#include "torvane/main/panes/torvane_dlg_left.h"
#include "torvane/resource/tool_dialogs.h"
#include "torvane/tools/settings_dialog.h"

#include "tests/gui/support/autostart_entry.h"
#include "tests/gui/support/message_box_answer.h"
#include "tests/gui/support/test_files.h"

namespace {

using gui_test::Listed;
using gui_test::MainWindowDialogs;

class MainWindowSettings : public MainWindowDialogs {
 protected:
  void SetUp() override {
    MainWindowDialogs::SetUp();
    language_file = torvane::ProgramPath("Pirate.ini", "language");
    gui_test::WriteFile(language_file,
                        "[TorvaneMenu]\r\nMailing=Plunder\r\nNew=Fresh Plunder\r\nTools=Riggings\r\n"
                        "[TorvaneToolBar]\r\nNew=Fresh\r\nReport=Logbook\r\n");
    autostart = std::make_unique<gui_test::AutostartEntry>();
  }
  void TearDown() override {
    MainWindowDialogs::TearDown();
    autostart.reset();
    gui_test::RemoveTree(language_file);
    torvane::ForgetCurrentLanguage();
  }
  // Runs the settings, changing what change does, then OK.
  void ApplySettings(const std::function<void(CDlgSettings&)>& change) {
    const auto opened = Run(ID_TOOLS_SETTINGS, [&](CWnd& window) {
      auto* settings = dynamic_cast<CDlgSettings*>(&window);
      if (!settings) return;
      change(*settings);
      settings->SendMessage(WM_COMMAND, IDOK, 0);
    });
    ASSERT_EQ(opened.size(), 1u) << Listed(opened);
  }
  CString ToolbarText(UINT command) {
    WCHAR text[64] = {};
    TBBUTTONINFOW info{};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_TEXT;
    info.pszText = text;
    info.cchText = 64;
    dialog.Chrome().m_wndToolbar.SendMessage(TB_GETBUTTONINFOW, command, reinterpret_cast<LPARAM>(&info));
    return text;
  }
  std::string language_file;
  std::unique_ptr<gui_test::AutostartEntry> autostart;
};

// The box's own visibility: the main window itself is not shown in these tests.
bool TipsShown(CTorvaneDlgLeft& tasks) { return (tasks.Tips().GetStyle() & WS_VISIBLE) != 0; }

void Choose(CDialog& dialog, int id, const WCHAR* text) {
  HWND combo = ::GetDlgItem(dialog.m_hWnd, id);
  const LRESULT index =
      ::SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
  ASSERT_NE(index, CB_ERR) << CString(text).ToUtf8();
  ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void Tick(CDialog& dialog, int id, bool on) {
  ::SendDlgItemMessageW(dialog.m_hWnd, id, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

TEST_F(MainWindowSettings, ALanguageChangeRelabelsTheOpenWindow) {
  OpenWithJob();
  HMENU menu = ::GetMenu(dialog.m_hWnd);
  HMENU mailing = ::GetSubMenu(menu, 0);
  dialog.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(mailing), 0);  // its items drawn by the window
  ASSERT_EQ(torvane::GetMenuItemRecord(mailing, ID_JOB_NEW, false).text, L"New");
  ASSERT_EQ(ToolbarText(ID_JOB_NEW), L"New");

  ApplySettings([](CDlgSettings& settings) { Choose(settings, IDC_LANGUAGE, L"Pirate"); });
  EXPECT_EQ(torvane::CurrentLanguage(), "Pirate");
  EXPECT_EQ(torvane::GetMenuItemRecord(menu, 0, true).text, L"Plunder");
  EXPECT_EQ(torvane::GetMenuItemRecord(menu, 1, true).text, L"Riggings");
  EXPECT_EQ(torvane::GetMenuItemRecord(mailing, ID_JOB_NEW, false).text, L"Fresh Plunder");
  EXPECT_EQ(ToolbarText(ID_JOB_NEW), L"Fresh");
  EXPECT_EQ(ToolbarText(ID_JOB_REPORT), L"Logbook");
  EXPECT_EQ(ToolbarText(ID_JOB_SEND), L"Send");  // not translated: the English text stays
  EXPECT_TRUE(dialog.IsWindowVisible());

  // Back again, from the translated texts to the English ones.
  ApplySettings([](CDlgSettings& settings) { Choose(settings, IDC_LANGUAGE, L"English"); });
  EXPECT_EQ(torvane::GetMenuItemRecord(menu, 0, true).text, L"Mailing");
  EXPECT_EQ(torvane::GetMenuItemRecord(mailing, ID_JOB_NEW, false).text, L"New");
  EXPECT_EQ(ToolbarText(ID_JOB_NEW), L"New");
}

// The toolbar keeps its English labels: one started in another language turns back to English.
TEST_F(MainWindowSettings, AToolbarStartedInAnotherLanguageTurnsBackToEnglish) {
  ASSERT_NE(torvane::WriteLanguageSetting("Pirate"), 0);
  torvane::ForgetCurrentLanguage();
  OpenWithJob();
  ASSERT_EQ(ToolbarText(ID_JOB_NEW), L"Fresh");
  ASSERT_EQ(ToolbarText(ID_JOB_REPORT), L"Logbook");

  ApplySettings([](CDlgSettings& settings) { Choose(settings, IDC_LANGUAGE, L"English"); });
  EXPECT_EQ(torvane::CurrentLanguage(), "English");
  EXPECT_EQ(ToolbarText(ID_JOB_NEW), L"New");
  EXPECT_EQ(ToolbarText(ID_JOB_REPORT), L"Report");
}

TEST_F(MainWindowSettings, TheTipsBoxFollowsItsSwitchAndCancelAppliesNothing) {
  OpenWithJob();
  auto* tasks = dynamic_cast<CTorvaneDlgLeft*>(dialog.Chrome().m_pTaskPane.get());
  ASSERT_NE(tasks, nullptr);
  const bool shown_at_start = TipsShown(*tasks);
  EXPECT_TRUE(shown_at_start);  // no setting stored: the tips are shown
  ApplySettings([](CDlgSettings&) {});
  EXPECT_TRUE(TipsShown(*tasks)) << "OK without a change keeps the tips";
  ApplySettings([](CDlgSettings& settings) { Tick(settings, IDC_SHOW_TIPS, false); });
  EXPECT_FALSE(TipsShown(*tasks));
  EXPECT_EQ(torvane::ReadSetting(torvane::kSettingTipsOfTheDay), 0);

  const auto opened = Run(ID_TOOLS_SETTINGS, [](CWnd& window) {
    if (auto* settings = dynamic_cast<CDlgSettings*>(&window)) Tick(*settings, IDC_SHOW_TIPS, true);
  });  // closed with Cancel
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_FALSE(TipsShown(*tasks));
  ApplySettings([](CDlgSettings& settings) { Tick(settings, IDC_SHOW_TIPS, true); });
  EXPECT_TRUE(TipsShown(*tasks));
}

// A settings file that cannot be written (a folder stands in its place): OK says so and the dialog stays, so that
// the window applies none of the choices the next start would not find.
TEST_F(MainWindowSettings, SettingsThatCannotBeSavedAreNotApplied) {
  OpenWithJob();
  auto* tasks = dynamic_cast<CTorvaneDlgLeft*>(dialog.Chrome().m_pTaskPane.get());
  ASSERT_NE(tasks, nullptr);
  ASSERT_TRUE(TipsShown(*tasks));
  ASSERT_NE(torvane::WriteSetting(torvane::kSettingTipsOfTheDay, 1), 0);
  ASSERT_TRUE(gui_test::MakeUndeletable(torvane::SettingsFilePath()));
  MessageBoxAnswer ok(IDOK);
  bool stayed = false;
  const auto opened = Run(ID_TOOLS_SETTINGS, [&](CWnd& window) {
    auto* settings = dynamic_cast<CDlgSettings*>(&window);
    if (!settings) return;
    Tick(*settings, IDC_SHOW_TIPS, false);
    settings->SendMessage(WM_COMMAND, IDOK, 0);
    stayed = settings->IsWindowVisible() && ::IsDlgButtonChecked(settings->m_hWnd, IDC_SHOW_TIPS) == BST_UNCHECKED;
  });  // then closed with Cancel
  ASSERT_EQ(opened.size(), 1u) << Listed(opened);
  ASSERT_EQ(ok.boxes().size(), 1u);
  EXPECT_EQ(ok.boxes()[0].text, L"The settings could not be saved.");
  EXPECT_TRUE(stayed) << "the dialog stays with the user's choice";
  EXPECT_TRUE(TipsShown(*tasks)) << "nothing applied";
  gui_test::RemoveTree(torvane::SettingsFilePath());
}

TEST_F(MainWindowSettings, StartAtLogInWritesTheStartCommandAndAFailureIsShown) {
  OpenWithJob();
  ApplySettings([](CDlgSettings& settings) { Tick(settings, IDC_AUTO_RUN, true); });
  const std::optional<std::string> command = torvane::AutoRunCommand();
  ASSERT_TRUE(command.has_value());
  EXPECT_TRUE(gui_test::StartsThisProgram(*command)) << *command;
  EXPECT_EQ(torvane::ReadSetting(torvane::kSettingAutoRun), 1);

  ApplySettings([](CDlgSettings& settings) { Tick(settings, IDC_AUTO_RUN, false); });
  EXPECT_FALSE(torvane::AutoRunCommand().has_value());

  ASSERT_TRUE(autostart->Block());
  {
    MessageBoxAnswer ok(IDOK);
    ApplySettings([](CDlgSettings& settings) { Tick(settings, IDC_AUTO_RUN, true); });
    ASSERT_EQ(ok.boxes().size(), 1u);
    EXPECT_GE(ok.boxes()[0].text.Find(L"could not be set to start"), 0);
    EXPECT_EQ(torvane::ReadSetting(torvane::kSettingAutoRun), 0) << "the setting says what happens at log-in";
  }

  // The setting cannot be put back either (the settings file went while the failure was shown): that is said too.
  MessageBoxAnswer blocked_too(IDOK, [](const ShownBox&) { gui_test::MakeUndeletable(torvane::SettingsFilePath()); });
  ApplySettings([](CDlgSettings& settings) { Tick(settings, IDC_AUTO_RUN, true); });
  ASSERT_EQ(blocked_too.boxes().size(), 2u);
  EXPECT_GE(blocked_too.boxes()[0].text.Find(L"could not be set to start"), 0);
  EXPECT_EQ(blocked_too.boxes()[1].text,
            L"The settings could not be saved: start at log-in stays chosen although it could not be set.");
  gui_test::RemoveTree(torvane::SettingsFilePath());
}

}  // namespace
