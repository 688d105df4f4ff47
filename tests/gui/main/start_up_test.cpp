// Start-up under Wine: the single-instance test, the first-run presets, the data folder, and the main dialog on its
// template with its translated title and menu.
#include "tests/gui/support/gtest_winelib.h"
#include "tests/gui/support/dialog_answer.h"

#include "platform/ui/menu.h"
#include "torvane/controls/small/enum_fonts_runner.h"
#include "torvane/controls/menus/menu_hook.h"
#include "torvane/core/program/localisation.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/store/account_file.h"
#include "torvane/core/store/ini_access.h"
#include "torvane/core/store/recipients_list_file.h"
#include "torvane/main/start_up.h"
#include "torvane/main/torvane_dlg.h"
#include "torvane/translation/window_text.h"
#include "torvane/resource/resource.h"
#include "platform/text_file.h"

#include "tests/gui/support/test_files.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using gui_test::IsFolder;
using gui_test::WriteFile;

// A fresh data home and product file for each test; the program folder is the test program's.
class StartUp : public testing::Test {
 protected:
  void SetUp() override {
    home_folder = std::make_unique<gui_test::TempFolder>("torvane-start-up");
    home = home_folder->path();
    gui_test::UseDataHome(home);
    product = torvane::ProgramPath(".ver");
    gui_test::RemoveTree(product);
  }
  void TearDown() override { gui_test::RemoveTree(product); }
  void WriteProduct(const std::string& text) { WriteFile(product, text); }

  std::unique_ptr<gui_test::TempFolder> home_folder;
  std::string home;
  std::string product;
};

TEST_F(StartUp, DataFolderComesFromTheProductFileWithItsSubFolders) {
  WriteProduct("[Software]\r\nDataFolder=Acme/Mailer\r\n");
  ASSERT_TRUE(torvane::PrepareProgramDataFolder());
  for (const char* sub : {"jobs", "logs", "mail", "misc"}) {
    EXPECT_TRUE(IsFolder(home + "/Acme/Mailer/" + sub)) << sub;
  }
  // Existing folders are left as they are.
  WriteFile(home + "/Acme/Mailer/jobs/keep.txt", "x");
  ASSERT_TRUE(torvane::PrepareProgramDataFolder());
  EXPECT_TRUE(gui_test::IsFile(home + "/Acme/Mailer/jobs/keep.txt"));
}

TEST_F(StartUp, ADataFolderThatCannotBeMadeLeavesNothingBehind) {
  // Two levels can be made, the third cannot (a name longer than any file system takes).
  WriteProduct("[Software]\r\nDataFolder=new/levels/" + std::string(300, 'x') + "\r\n");
  EXPECT_FALSE(torvane::PrepareProgramDataFolder());
  EXPECT_FALSE(gui_test::Exists(home + "/new")) << "the levels made on the way are removed again";
  // A folder that existed before stays.
  gui_test::MakeFolders(home + "/kept");
  WriteProduct("[Software]\r\nDataFolder=kept/" + std::string(300, 'x') + "\r\n");
  EXPECT_FALSE(torvane::PrepareProgramDataFolder());
  EXPECT_TRUE(IsFolder(home + "/kept"));
}

TEST_F(StartUp, FirstRunPresetsSkipRecipientsWithoutAnAddressAndRunOnlyUntilSetupIsSet) {
  WriteProduct(
      "[Software]\r\nDataFolder=First\r\n"
      "[Initialize]\r\nAccountName=Acc\r\nSenderName=Sender\r\nSenderAddr=me@example.test\r\nRcptlistCnt=3\r\n"
      "RcptName001=Ann\r\nRcptAddr001=ann@example.test\r\nRcptName002=Bob\r\nRcptAddr002=\r\n"
      "RcptName003=Cy\r\nRcptAddr003=cy@example.test\r\nRcptlistName=Demo\r\n");
  ASSERT_TRUE(torvane::PrepareProgramDataFolder());
  torvane::CreateFirstRunPresets();
  const std::string demo_file = torvane::DataPath("test.txt", "misc");
  EXPECT_EQ(platform::ReadTextFile(demo_file),
            "Email Address, Customer Name\r\nann@example.test, Ann\r\ncy@example.test, Cy\r\n");
  std::vector<torvane::AccountRecord> accounts;
  ASSERT_EQ(torvane::ListAccounts(&accounts), 1);
  EXPECT_EQ(accounts[0].AccountName, "Acc");
  EXPECT_EQ(accounts[0].EmailAddress, "me@example.test");
  EXPECT_EQ(accounts[0].Method, torvane::kSendDirect);
  std::vector<torvane::RecipientsListRecord> lists;
  ASSERT_EQ(torvane::ListRecipientsLists(&lists), 1);
  EXPECT_EQ(lists[0].RcptlistName, "Demo");
  EXPECT_EQ(lists[0].TargetFile, demo_file);
  EXPECT_EQ(lists[0].FieldEmail, "Email Address");
  EXPECT_EQ(lists[0].Description, "Text Mailing List Demo");

  // Still Setup 0 (closed before the first-run tick): a second set.
  torvane::CreateFirstRunPresets();
  EXPECT_EQ(torvane::ListAccounts(), 2);
  torvane::WriteIniInt("System", "Setup", 1, torvane::DataPath(".ini"));
  torvane::CreateFirstRunPresets();
  EXPECT_EQ(torvane::ListAccounts(), 2);
}

TEST_F(StartUp, WithoutAProductFileTheDefaultsApply) {
  ASSERT_TRUE(torvane::PrepareProgramDataFolder());
  EXPECT_TRUE(IsFolder(home + "/Drennickcom/Torvane/misc"));
  torvane::CreateFirstRunPresets();
  std::vector<torvane::AccountRecord> accounts;
  ASSERT_EQ(torvane::ListAccounts(&accounts), 1);
  EXPECT_EQ(accounts[0].AccountName, "Preset-Test");
  EXPECT_EQ(accounts[0].SenderName, "Hello");
  EXPECT_EQ(platform::ReadTextFile(torvane::DataPath("test.txt", "misc")), "Email Address, Customer Name\r\n");
}

TEST_F(StartUp, AMalformedProductFileStillStarts) {
  WriteProduct("garbage without sections\r\n[Software\r\n=\r\nDataFolder\r\n[Initialize]\r\nRcptlistCnt=2000000000\r\n");
  ASSERT_TRUE(torvane::PrepareProgramDataFolder());
  torvane::CreateFirstRunPresets();  // a count no product file means is bounded, not read key by key for ever
  EXPECT_EQ(torvane::ListAccounts(), 1);
}

TEST_F(StartUp, ASecondInstanceBringsTheFirstWindowToTheFront) {
  torvane::SingleInstance first;
  ASSERT_TRUE(first.first());
  EXPECT_EQ(torvane::ActivatePreviousInstance(first), 0);  // registers the main window's class
  HWND main_window = CreateWindowExW(0, torvane::kMainWindowClass, L"main", WS_OVERLAPPEDWINDOW | WS_MINIMIZE, 0, 0,
                                     200, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(main_window, nullptr);
  torvane::SingleInstance second;
  EXPECT_FALSE(second.first());
  EXPECT_EQ(torvane::ActivatePreviousInstance(second), 1);
  EXPECT_TRUE(IsWindowVisible(main_window));
  DestroyWindow(main_window);
}

int CALLBACK CollectFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM list) {
  reinterpret_cast<std::vector<CString>*>(list)->emplace_back(font->lfFaceName);
  return 1;
}

// Exits the main window at once, from inside its loop.
void CALLBACK ExitMainWindow(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  if (HWND window = FindWindowW(torvane::kMainWindowClass, nullptr)) PostMessageW(window, WM_COMMAND, ID_MAIN_EXIT, 0);
}

// The faces for the HTML editor are collected by the main window as it opens, once a run, and the thread is joined
// before the window goes: the list is whole when the window's loop has ended however soon that was. (The first main
// window of this test program.)
TEST_F(StartUp, TheMainWindowCollectsTheFontsOnceAndJoinsTheThreadAsItGoes) {
  ASSERT_TRUE(torvane::PrepareProgramDataFolder());
  torvane::SingleInstance instance;
  ASSERT_EQ(torvane::ActivatePreviousInstance(instance), 0);
  ASSERT_EQ(FontsReady.load(), 0);
  ASSERT_TRUE(FontNameList.empty());
  for (int run = 0; run < 2; ++run) {
    CTorvaneDlg dialog;
    SetTimer(nullptr, 0, 1, ExitMainWindow);
    gui_test::DialogAnswerer exit_prompt(IDC_DLG_CLOSE_EXIT);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(FontsReady.load(std::memory_order_acquire), 1) << "window " << run + 1;
  }
  std::vector<CString> system;
  const HDC screen = GetDC(nullptr);
  EnumFontsW(screen, nullptr, CollectFace, reinterpret_cast<LPARAM>(&system));
  ReleaseDC(nullptr, screen);
  EXPECT_FALSE(system.empty()) << "the test prefix has Wine's fonts";
  EXPECT_EQ(FontNameList, system) << "every face once, from one enumeration however many windows opened";
}

// What the main window showed, read while it ran.
struct MainWindowSeen {
  bool found = false;
  CString class_name, title, first_menu, exit_item, help_item;
  CRect client;
};
MainWindowSeen seen;

CString MenuText(HMENU menu, int position) {
  CString text;
  CMenu::FromHandle(menu)->GetMenuString(position, text, MF_BYPOSITION);
  return text;
}

// Runs inside the main dialog's loop: looks at the window, then leaves through the Exit command.
void CALLBACK InspectMainWindow(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  HWND window = FindWindowW(torvane::kMainWindowClass, nullptr);
  seen.found = window != nullptr;
  if (!window) return;
  WCHAR name[64] = {};
  GetClassNameW(window, name, 64);
  seen.class_name = name;
  seen.title = CWnd::FromHandle(window)->GetWindowText();
  HMENU menu = GetMenu(window);
  seen.first_menu = MenuText(menu, 0);
  HMENU mailing = GetSubMenu(menu, 0);
  seen.exit_item = MenuText(mailing, GetMenuItemCount(mailing) - 1);
  seen.help_item = MenuText(GetSubMenu(menu, 2), 0);
  GetClientRect(window, &seen.client);
  PostMessageW(window, WM_COMMAND, ID_MAIN_EXIT, 0);
}

TEST_F(StartUp, TheMainDialogRunsOnItsTemplateWithTranslatedTitleAndMenu) {
  const std::string language = torvane::ProgramPath("Test.ini", "language");
  WriteFile(language, "[TorvaneMenu]\r\nMailing=Envoi\r\nExit=Quitter\r\nHelp F1=Aide F1\r\n");
  ASSERT_TRUE(torvane::PrepareProgramDataFolder());
  torvane::WriteIniString("System", "Language", "Test", torvane::DataPath(".ini"));
  torvane::ForgetCurrentLanguage();
  torvane::SingleInstance instance;
  ASSERT_EQ(torvane::ActivatePreviousInstance(instance), 0);

  CTorvaneDlg dialog;
  SetTimer(nullptr, 0, 10, InspectMainWindow);
  gui_test::DialogAnswerer exit_prompt(IDC_DLG_CLOSE_EXIT);  // Exit asks first: the answer is Exit
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(exit_prompt.captions(), std::vector<CString>{L"Close"});
  gui_test::RemoveTree(language);
  torvane::ForgetCurrentLanguage();

  ASSERT_TRUE(seen.found);
  EXPECT_EQ(seen.class_name, L"Torvane");
  EXPECT_EQ(seen.title, L"Torvane 1.1");
  EXPECT_EQ(seen.first_menu, L"Envoi");
  EXPECT_EQ(seen.exit_item, L"Quitter");
  EXPECT_EQ(seen.help_item, L"Aide F1");
  // 539 x 308 dialog units of an 8-point font: far larger than a few pixels, wider than high.
  EXPECT_GT(seen.client.Width(), 539);
  EXPECT_GT(seen.client.Width(), seen.client.Height());
}

TEST(MenuHook, InstallsAreCountedAndTheHookGoesWithTheLast) {
  EXPECT_FALSE(torvane::MenuHookInstalled());
  torvane::InstallMenuHook();
  torvane::InstallMenuHook();
  torvane::UninstallMenuHook();
  EXPECT_TRUE(torvane::MenuHookInstalled());
  torvane::UninstallMenuHook();
  EXPECT_FALSE(torvane::MenuHookInstalled());
  torvane::UninstallMenuHook();  // one too many does nothing
  EXPECT_FALSE(torvane::MenuHookInstalled());
}

}  // namespace
