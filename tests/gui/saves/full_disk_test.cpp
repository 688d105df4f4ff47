// Every window that saves (its deletes and imports too), on a data folder whose disk is full: a small tmpfs of the
// test's own (mounted by tests/support/small_disk.sh as root, named in TORVANE_SMALL_DISK), filled once the window is
// open. Each window tells the user the save failed, keeps what the user typed in front of them, and leaves every file
// of the data folder as it was, byte for byte, with no temporary file behind. The POP3 retrieving reads a dovecot of
// its own (tests/gui/tools/with_dovecot.py).
#include "tests/gui/support/gtest_winelib.h"

#include "platform/file_io.h"
#include "tests/gui/compose/compose_fixture.h"
#include "tests/gui/support/dialog_input.h"
#include "tests/gui/support/loop_script.h"
#include "tests/gui/support/message_box_answer.h"
#include "tests/gui/support/test_files.h"
#include "tests/support/account_builder.h"
#include "tests/support/pop3_mailbox_builder.h"
#include "torvane/compose/compose_files.h"
#include "torvane/compose/job_exclude_dlg.h"
#include "torvane/compose/merge_fields_dlg.h"
#include "torvane/core/program/localisation.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/report/job_report.h"
#include "torvane/core/store/data_folder.h"
#include "torvane/core/store/global_lists.h"
#include "torvane/core/store/ini_access.h"
#include "torvane/core/store/job_file.h"
#include "torvane/core/store/pop3_mailbox_file.h"
#include "torvane/core/store/recipients_list_file.h"
#include "torvane/dialogs/account_editor.h"
#include "torvane/dialogs/lists/new_job_wizard.h"
#include "torvane/dialogs/lists/text_list_editor.h"
#include "torvane/dialogs/pop3_editor.h"
#include "torvane/resource/list_dialogs.h"
#include "torvane/resource/resource.h"
#include "torvane/tools/exclude_entry_dialog.h"
#include "torvane/tools/exclude_manager.h"
#include "torvane/tools/exclude_pages.h"
#include "torvane/tools/pop3_manager.h"
#include "torvane/tools/pop3_retrieving.h"
#include "torvane/tools/settings_dialog.h"

#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using gui_test::Press;
using gui_test::Text;
using gui_test::Type;

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The small disk: a data folder on it, and a filler file that takes the room left.
class SmallDisk {
 public:
  SmallDisk() {
    const std::string root = Environment("TORVANE_SMALL_DISK");
    if (root.empty() || !gui_test::IsFile(root + "/.small-disk")) return;
    folder_ = root + "/data";
    filler_ = root + "/filler";
    Clear();
    gui_test::MakeFolders(folder_);
  }
  ~SmallDisk() { Clear(); }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool ready() const { return !folder_.empty(); }
  const std::string& folder() const { return folder_; }
  // Fills the disk to its last byte; true once a write no longer fit.
  bool Fill() const {
    platform::File file;
    if (file.Open(filler_, platform::kOpenWrite | platform::kOpenCreate | platform::kOpenTruncate) != 0) return false;
    const std::string block(1 << 16, 'x');
    for (int i = 0; i < 1024; ++i) {
      if (file.WriteAll(block) != 0) return true;
    }
    return false;
  }
  void Free() const {
    if (!filler_.empty()) platform::RemoveFile(filler_);
  }

 private:
  void Clear() {
    Free();
    if (!folder_.empty()) gui_test::RemoveTree(folder_);
  }

  std::string folder_;
  std::string filler_;
};

// Every file under the folder by its path there, with its bytes.
using Files = std::map<std::string, std::string>;

void ReadTree(const std::string& folder, const std::string& prefix, Files& files) {
  for (const std::string& name : platform::FolderNames(folder)) {
    if (name == "." || name == "..") continue;
    const std::string path = folder + "/" + name;
    platform::FileInfo info;
    if (platform::PathInfo(path, &info) != 0) continue;
    if (info.is_folder) {
      ReadTree(path, prefix + name + "/", files);
    } else {
      gui_test::ReadFileBytes(path, &files[prefix + name]);
    }
  }
}

Files ReadTree(const std::string& folder) {
  Files files;
  ReadTree(folder, "", files);
  return files;
}

// What the stored objects of the data folder are, for the windows to open.
struct Stored {
  int account_no = 0;
  int list_no = 0;
  int pop3_no = 0;
  int job_no = 0;
};

// The user's action on the window: the dialog, or the page that holds the fields.
using Step = std::function<void(HWND window)>;

// One window that saves: how it is opened, what the user changes and saves, and what the user sees afterwards.
struct SaveCase {
  const char* name;
  // Opens the window on the stored objects and plays the steps in it, then closes it.
  std::function<void(const Stored& stored, const std::vector<Step>& steps)> run;
  // The user's edits, then Save or OK.
  Step edit_and_save;
  // What the edited fields show afterwards, and what they must show: the user's edits.
  std::function<CString(HWND window)> shown;
  const WCHAR* edits;
  // The failure as the user is told it: the last message box, or (told_in, when not 0) the text of that control.
  const WCHAR* told;
  int told_in = 0;
  // How the user answers the message boxes (a question before a delete).
  int answer = IDOK;
  // What the window needs beyond the stored objects, done while the disk has room.
  std::function<void(const Stored& stored)> prepare = nullptr;
};

void PrintTo(const SaveCase& c, std::ostream* out) { *out << c.name; }

// A modal dialog, run with the steps inside its loop; a dialog still open after them is ended by the script.
template <class Dialog>
void RunModal(Dialog& dialog, const std::vector<Step>& steps, std::function<bool()> busy = nullptr) {
  std::vector<LoopScript::Step> played;
  for (const Step& step : steps) played.push_back([&dialog, step] { step(dialog.m_hWnd); });
  RunScripted(dialog, std::move(played), std::move(busy));
}

// A modeless window shown on the tab of its page: the steps play on the page, one after the other, then it goes.
template <class Window>
void RunModeless(Window& window, int template_id, int tab, CWnd& page, const std::vector<Step>& steps) {
  ASSERT_TRUE(window.Create(template_id));
  window.ShowWindow(SW_SHOW);
  window.m_tabs.ActivatePage(tab);
  ::RedrawWindow(window.m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  for (const Step& step : steps) {
    if (::IsWindow(page.m_hWnd)) step(page.m_hWnd);
  }
  window.DestroyWindow();
}

template <class Dialog>
Dialog& Of(HWND window) {
  return *dynamic_cast<Dialog*>(CWnd::FromHandle(window));
}

CString Checked(HWND window, int id) { return ::IsDlgButtonChecked(window, id) == BST_CHECKED ? L"on" : L"off"; }

// The list view's rows, each as its first cell (with between, then between and its second cell) and ";".
CString Rows(HWND window, int id, const WCHAR* between = L"") {
  CString rows;
  const auto* list = static_cast<CListCtrl*>(CWnd::FromHandle(::GetDlgItem(window, id)));
  for (int row = 0; row < list->GetItemCount(); ++row) {
    rows += list->GetItemText(row, 0);
    if (*between) rows += between + list->GetItemText(row, 1);
    rows += L";";
  }
  return rows;
}

// Selects the list view's first row and presses the button, as the user deleting it.
void DeleteFirstRow(HWND window, int list_id, int button_id) {
  LVITEMW item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  ::SendMessageW(::GetDlgItem(window, list_id), LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&item));
  Press(window, button_id);
}

const SaveCase kWindows[] = {
    {"AccountEditor",
     [](const Stored& stored, const std::vector<Step>& steps) {
       CDlgAccount editor;
       editor.m_nAccountNo = stored.account_no;
       RunModal(editor, steps);
     },
     [](HWND window) {
       Type(window, IDC_ACCOUNT_NAME, L"Office renamed");
       Press(window, IDOK);
     },
     [](HWND window) { return Text(window, IDC_ACCOUNT_NAME); }, L"Office renamed",
     L"The account could not be saved."},
    {"RecipientsListEditor",
     [](const Stored& stored, const std::vector<Step>& steps) {
       CDlgRecipientsListTextFile editor;
       editor.m_nListNo = stored.list_no;
       RunModal(editor, steps, [&editor] { return editor.IsReadingSource(); });
     },
     [](HWND window) {
       Type(window, IDC_LIST_DESCRIPTION, L"moved to the new shop");
       Press(window, IDOK);
     },
     [](HWND window) { return Text(window, IDC_LIST_DESCRIPTION); }, L"moved to the new shop",
     L"The recipients list could not be saved."},
    {"Pop3MailboxEditor",
     [](const Stored& stored, const std::vector<Step>& steps) {
       CDlgPop3 editor;
       editor.m_nPop3No = stored.pop3_no;
       RunModal(editor, steps);
     },
     [](HWND window) {
       Type(window, IDC_POP3_SERVER, L"pop2.example.test");
       Press(window, IDOK);
     },
     [](HWND window) { return Text(window, IDC_POP3_SERVER); }, L"pop2.example.test",
     L"The POP3 mailbox could not be saved."},
    {"JobExclusion",
     [](const Stored& stored, const std::vector<Step>& steps) {
       torvane::compose::CDlgJobExclude dialog;
       dialog.m_nJobNo = stored.job_no;
       RunModal(dialog, steps);
     },
     [](HWND window) {
       Of<torvane::compose::CDlgJobExclude>(window).AddFile(L"/tmp/blocked.txt");
       Press(window, IDOK);
     },
     [](HWND window) {
       auto& dialog = Of<torvane::compose::CDlgJobExclude>(window);
       return dialog.m_listFiles.GetCount() == 1 ? dialog.m_listFiles.GetText(0) : CString();
     },
     L"/tmp/blocked.txt", L"The excluded files could not be saved: the job's file cannot be written."},
    {"Compose",
     [](const Stored& stored, const std::vector<Step>& steps) {
       compose_test::Window window;
       window.m_nJobNo = stored.job_no;
       std::vector<LoopScript::Step> played;
       for (const Step& step : steps) played.push_back([&window, step] { step(window.m_hWnd); });
       window.Run(std::move(played));
     },
     [](HWND window) {
       auto& compose = Of<compose_test::Window>(window);
       compose.SetText(compose, IDC_COMPOSE_SUBJECT, L"Autumn news");
       compose.SetText(compose.m_pageText, IDC_COMPOSE_TEXT_BODY, L"New words");
       compose.Command(ID_COMPOSE_SAVE);
     },
     [](HWND window) {
       auto& compose = Of<compose_test::Window>(window);
       return Text(window, IDC_COMPOSE_SUBJECT) + L"|" + Text(compose.m_pageText.m_hWnd, IDC_COMPOSE_TEXT_BODY);
     },
     L"Autumn news|New words", L"The message could not be saved: its body files cannot be written."},
    {"NewJobWizard",
     [](const Stored&, const std::vector<Step>& steps) {
       CDlgNewJob wizard;
       // The user's choices on the three pages, made while the disk has room; Finish comes in the steps.
       std::vector<Step> all = {
           [&wizard](HWND) {
             wizard.SetActivePage(&wizard.m_pageJobset);
             Type(wizard.m_pageJobset.m_hWnd, IDC_JOB_NAME, L"Autumn");
           },
           [&wizard](HWND) {
             wizard.SetActivePage(&wizard.m_pageMailing);
             gui_test::Choose(wizard.m_pageMailing.m_hWnd, IDC_JOB_ACCOUNT, L"Office");
           },
           [&wizard](HWND) {
             wizard.SetActivePage(&wizard.m_pageRcptlist);
             gui_test::Choose(wizard.m_pageRcptlist.m_hWnd, IDC_NEW_JOB_LIST, L"People");
           }};
       all.insert(all.end(), steps.begin(), steps.end());
       RunModal(wizard, all, [&wizard] { return wizard.m_pageRcptlist.IsCounting(); });
     },
     [](HWND window) { ::SendMessageW(window, PSM_PRESSBUTTON, PSBTN_FINISH, 0); },
     [](HWND window) {
       const auto& wizard = Of<CDlgNewJob>(window);
       return Text(wizard.m_pageJobset.m_hWnd, IDC_JOB_NAME) + L"|" + Text(wizard.m_pageMailing.m_hWnd, IDC_JOB_ACCOUNT) +
              L"|" + Text(wizard.m_pageRcptlist.m_hWnd, IDC_NEW_JOB_LIST);
     },
     L"Autumn|Office|People", L"The job \"Autumn\" could not be created: its files could not be written in the data folder."},
    {"Settings",
     [](const Stored&, const std::vector<Step>& steps) {
       CDlgSettings settings;
       RunModal(settings, steps);
     },
     [](HWND window) {
       gui_test::Tick(window, IDC_SHOW_TIPS, false);
       gui_test::Tick(window, IDC_NO_WIZARD, true);
       Press(window, IDOK);
     },
     [](HWND window) { return Checked(window, IDC_SHOW_TIPS) + L"|" + Checked(window, IDC_NO_WIZARD); }, L"off|on",
     L"The settings could not be saved."},
    {"GlobalMergeFields",
     [](const Stored&, const std::vector<Step>& steps) {
       torvane::compose::CDlgMergeFields dialog;
       RunModal(dialog, steps);
     },
     [](HWND window) {
       Type(window, IDC_MERGE_NAME, L"Phone");
       Type(window, IDC_MERGE_VALUE, L"555 0100");
       Press(window, IDC_MERGE_SAVE);
     },
     [](HWND window) { return Text(window, IDC_MERGE_NAME) + L"=" + Text(window, IDC_MERGE_VALUE); },
     L"Phone=555 0100", L"The merge field could not be saved."},
    {"ExclusionEntries",
     [](const Stored&, const std::vector<Step>& steps) {
       CDlgExclude entry;
       RunModal(entry, steps);
     },
     [](HWND window) {
       Type(window, IDC_EXCLUDE_TEXT, L"spam@example.test; example.net: a memo");
       Press(window, IDOK);
     },
     [](HWND window) { return Text(window, IDC_EXCLUDE_TEXT); }, L"spam@example.test; example.net: a memo",
     L"The entries could not be saved: the data folder cannot be written."},
    {"ExclusionImport",
     [](const Stored&, const std::vector<Step>& steps) {
       CDlgExcludeManager manager;
       RunModeless(manager, IDD_EXCLUDE_MANAGER, 0, manager.m_pageGlobal, steps);
     },
     [](HWND page) {
       Of<CDlgExcludeManagerGlobal>(page).ImportFile(CString::FromUtf8(torvane::DataPath("import.txt")));
     },
     [](HWND page) { return Rows(page, IDC_TOOL_LIST); }, L"old@example.test;",
     L"0 entries were imported. 2 entries could not be saved."},
    {"ExclusionDelete",
     [](const Stored&, const std::vector<Step>& steps) {
       CDlgExcludeManager manager;
       RunModeless(manager, IDD_EXCLUDE_MANAGER, 0, manager.m_pageGlobal, steps);
     },
     [](HWND page) { DeleteFirstRow(page, IDC_TOOL_LIST, 5); },
     [](HWND page) { return Rows(page, IDC_TOOL_LIST); }, L"old@example.test;",
     L"These entries could not be deleted:\r\nold@example.test", 0, IDYES},
    {"CollectedAddressRemove",
     [](const Stored&, const std::vector<Step>& steps) {
       CDlgExcludeManager manager;
       RunModeless(manager, IDD_EXCLUDE_MANAGER, 1, manager.m_pageSubscribed, steps);
     },
     [](HWND page) { DeleteFirstRow(page, IDC_TOOL_LIST, 5); },
     [](HWND page) { return Rows(page, IDC_TOOL_LIST); }, L"ann@a.example;",
     L"These addresses could not be removed:\r\nann@a.example", 0, IDYES},
    {"GlobalMergeFieldDelete",
     [](const Stored&, const std::vector<Step>& steps) {
       torvane::compose::CDlgMergeFields dialog;
       RunModal(dialog, steps);
     },
     [](HWND window) {
       Type(window, IDC_MERGE_NAME, L"Company");
       Press(window, 5);
     },
     [](HWND window) { return Rows(window, IDC_MERGE_LIST, L"="); }, L"Company=Acme;",
     L"The merge field could not be deleted.", 0, IDYES},
    {"Pop3Retrieving",
     [](const Stored&, const std::vector<Step>& steps) {
       CDlgPop3Manager manager;
       RunModeless(manager, IDD_POP3_MANAGER, 1, manager.m_pageTest, steps);
     },
     [](HWND page) {
       gui_test::Choose(page, IDC_POP3_CHOICE, CString::FromUtf8(Environment("TORVANE_TEST_POP3_USER")));
       ::SendMessageW(::GetDlgItem(page, IDC_POP3_START), BM_CLICK, 0, 0);
     },
     [](HWND page) { return gui_test::Chosen(page, IDC_POP3_CHOICE); }, L"list@example.test",
     L"Failed: Last Retrieved could not be saved. Total=4, Subscribe=0, Unsubscribe=0, PossibleBounced=0",
     IDC_RETRIEVE_SUMMARY, IDOK,
     // The mailbox read once through while there is room: a second pass finds nothing new to file, and only its
     // time is left to store.
     [](const Stored& stored) {
       ASSERT_EQ(torvane::RetrieveMailboxNow(stored.pop3_no, 0).outcome, torvane::kRetrieved);
     }},
};

class FullDisk : public testing::TestWithParam<SaveCase> {
 protected:
  void SetUp() override {
    if (!disk.ready()) GTEST_SKIP() << "no small disk mounted (tests/support/small_disk.sh needs root)";
    torvane::SetDataFolder(disk.folder());
    ASSERT_EQ(torvane::PrepareDataSubFolders(), 1);
    torvane::ForgetCurrentLanguage();
    // The program index file under the test program's name, as beside the program (the compose toolbar's icons).
    dbi_copy = torvane::ProgramPath(".dbi");
    std::string index;
    ASSERT_TRUE(gui_test::ReadFileBytes(torvane::ProgramPath("torvane.dbi"), &index));
    ASSERT_TRUE(gui_test::WriteFile(dbi_copy, index));
    Store();
  }
  void TearDown() override {
    disk.Free();
    torvane::FlushAllJobReports(true);
    torvane::SetDataFolder("");
    torvane::ForgetCurrentLanguage();
    if (!dbi_copy.empty()) gui_test::RemoveTree(dbi_copy);
    DeleteTempObjects();
  }

  // One of everything a window edits, while the disk has room.
  void Store() {
    stored.account_no = test::AccountBuilder("Office").Sender("Ann Sender", "ann@example.test").Save();
    ASSERT_NE(stored.account_no, 0);
    const std::string people = disk.folder() + "/people.csv";
    ASSERT_TRUE(gui_test::WriteFile(people, "Email,Name\r\nbo@example.test,Bo\r\ncy@example.test,Cy\r\n"));
    torvane::RecipientsListSettings list;
    list.RcptlistName = "People";
    list.RcptlistType = torvane::kListTextFile;
    list.TargetFile = people;
    list.Delimiter = ",";
    list.HasHeader = 1;
    list.FieldEmail = "Email";
    list.FieldName = "Name";
    ASSERT_TRUE(torvane::SaveRecipientsList(list));
    stored.list_no = list.RcptlistNo;

    torvane::JobRecord job;
    job.JobName = "Spring";
    job.AccountNo = stored.account_no;
    job.RcptlistNo = stored.list_no;
    ASSERT_TRUE(torvane::SaveJob(job));
    torvane::JobMessageRecord message;
    torvane::LoadJobMessage(job.JobNo, &message);
    message.Subject = "Hello";
    message.MailType = torvane::kMailHtmlAndText;
    message.Charset = "utf-8";
    ASSERT_TRUE(torvane::SaveJobMessage(message));
    const torvane::compose::ComposeFiles files = torvane::compose::ComposeFilesOf(job.JobNo);
    ASSERT_TRUE(gui_test::WriteFile(files.job_text, "Dear reader,\r\nthe text body."));
    ASSERT_TRUE(gui_test::WriteFile(files.job_html, "<html><body><p>The HTML body.</p></body></html>"));
    stored.job_no = job.JobNo;

    ASSERT_EQ(torvane::WriteIniInt("SYSTEM", "TipsOfTheDay", 1), 1);
    ASSERT_EQ(torvane::SetGlobalField("Company", "Acme"), 1);
    ASSERT_EQ(torvane::AddGlobalExclude("old@example.test", "a memo"), 1);
    ASSERT_TRUE(gui_test::WriteFile(torvane::DataPath("import.txt"), "new@example.test\r\nexample.net\r\n"));

    // The mailbox on the dovecot, with an address it collected.
    const std::string user = Environment("TORVANE_TEST_POP3_USER");
    const std::string port = Environment("TORVANE_TEST_POP3_PORT");
    stored.pop3_no = test::Pop3MailboxBuilder(user.empty() ? "list@example.test" : user)
                         .Server("127.0.0.1", port.empty() ? 110 : std::atoi(port.c_str()))
                         .Login(user, Environment("TORVANE_TEST_POP3_PASSWORD"))
                         .Keywords("subscribe", "unsubscribe")
                         .Removes(false, false)
                         .NotPolled()
                         .LastRetrieved("2026-11-30 09:00:00")
                         .Save();
    ASSERT_NE(stored.pop3_no, 0);
    ASSERT_EQ(torvane::ClassifyRetrievedMessage(stored.pop3_no, "subscribe me", "Ann <ann@a.example>", std::nullopt),
              torvane::kFiledSubscribe);
  }

  SmallDisk disk;
  Stored stored;
  std::string dbi_copy;
};

TEST_P(FullDisk, TheWindowSaysSoKeepsTheEditsAndChangesNoFile) {
  const SaveCase& c = GetParam();
  if (c.told_in == IDC_RETRIEVE_SUMMARY && Environment("TORVANE_TEST_POP3_PORT").empty()) {
    GTEST_SKIP() << "run by gui_full_disk beside dovecot";
  }
  if (c.prepare) c.prepare(stored);
  if (HasFatalFailure()) return;
  bool filled = false;
  Files before, after;
  std::vector<ShownBox> boxes;
  bool open = false;
  CString shown, told;
  c.run(stored, {
                    [&](HWND window) {
                      filled = disk.Fill();
                      before = ReadTree(disk.folder());
                      MessageBoxAnswer answer(c.answer);
                      c.edit_and_save(window);
                      boxes = answer.boxes();
                    },
                    [&](HWND window) {
                      open = ::IsWindowVisible(window) != FALSE;
                      shown = c.shown(window);
                      if (c.told_in) told = Text(window, c.told_in);
                      after = ReadTree(disk.folder());
                    },
                });
  ASSERT_TRUE(filled);
  EXPECT_TRUE(open) << "the window stays with the user's edits";
  EXPECT_EQ(shown, CString(c.edits));
  if (c.told_in) {
    EXPECT_EQ(told, CString(c.told));
    EXPECT_TRUE(boxes.empty());
  } else {
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, CString(c.told));
  }
  EXPECT_FALSE(before.empty());
  EXPECT_EQ(after, before) << "every file of the data folder as it was, and no temporary file";
}

// The showcase's answer to the message box in front, given when the box has been seen for a while.
int g_showcase_answer = IDOK;

BOOL CALLBACK AnswerMessageBox(HWND window, LPARAM) {
  WCHAR class_name[16] = {};
  ::GetClassNameW(window, class_name, 16);
  if (::lstrcmpW(class_name, L"#32770") == 0 && ::GetDlgItem(window, 0xFFFF) && ::IsWindowVisible(window)) {
    ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(g_showcase_answer, BN_CLICKED), 0);
  }
  return TRUE;
}

void CALLBACK AnswerShownBoxes(HWND, UINT, UINT_PTR, DWORD) {
  ::EnumThreadWindows(::GetCurrentThreadId(), AnswerMessageBox, 0);
}

// Each window's failure left on a display for TORVANE_SHOWCASE_SECONDS, to be looked at (and photographed).
TEST_P(FullDisk, DISABLED_Showcase) {
  const SaveCase& c = GetParam();
  if (c.told_in == IDC_RETRIEVE_SUMMARY && Environment("TORVANE_TEST_POP3_PORT").empty()) GTEST_SKIP();
  if (c.prepare) c.prepare(stored);
  const std::string seconds = Environment("TORVANE_SHOWCASE_SECONDS");
  const DWORD milliseconds = static_cast<DWORD>((seconds.empty() ? 3 : std::atoi(seconds.c_str())) * 1000);
  c.run(stored, {[&](HWND window) {
          ASSERT_TRUE(disk.Fill());
          g_showcase_answer = c.answer;
          const UINT_PTR timer = ::SetTimer(nullptr, 0, milliseconds, AnswerShownBoxes);
          c.edit_and_save(window);
          ::KillTimer(nullptr, timer);
          for (const DWORD until = ::GetTickCount() + milliseconds; ::GetTickCount() < until; ::Sleep(20)) {
            for (MSG message; ::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);) ::DispatchMessageW(&message);
          }
        }});
}

INSTANTIATE_TEST_SUITE_P(Windows, FullDisk, testing::ValuesIn(kWindows),
                         [](const testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

}  // namespace
