// The merge-field menu and what it inserts, the choosers, and the mail-settings and job pages.
#include "tests/gui/compose/compose_fixture.h"

#include "tests/gui/support/held_database.h"
#include "tests/gui/support/message_box_answer.h"
#include "tests/gui/support/message_pump.h"
#include "platform/win32/host_paths.h"
#include "torvane/compose/merge_field_menu.h"
#include "torvane/core/store/account_file.h"
#include "torvane/core/store/global_lists.h"
#include "torvane/core/store/pop3_mailbox_file.h"
#include "torvane/core/store/recipients_list_file.h"
#include "torvane/resource/compose_html_ids.h"
#include "torvane/resource/resource.h"

namespace compose_test {
namespace {

using torvane::compose::kPageHtml;
using torvane::compose::kPageJob;
using torvane::compose::kPageMore;
using torvane::compose::kPageText;
using torvane::compose::MergeFieldItem;

// The control must exist on the page, as the result of GetDlgItem is used unchecked.
CString Text(CWnd& page, int id) { return page.GetDlgItem(id)->GetWindowText(); }

void PutOnClipboard(const WCHAR* text) {
  ::OpenClipboard(nullptr);
  ::EmptyClipboard();
  // Room for the closing zero is included: the 15 characters of "the user's copy" take (15 + 1) *
  // 2 = 32 bytes.
  const size_t bytes = (static_cast<size_t>(lstrlenW(text)) + 1) * sizeof(WCHAR);
  // The clipboard requires movable memory, and the system owns it once SetClipboardData succeeds,
  // so it is not freed here.
  HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
  memcpy(::GlobalLock(memory), text, bytes);
  ::GlobalUnlock(memory);
  ::SetClipboardData(CF_UNICODETEXT, memory);
  ::CloseClipboard();
}

// Gives an empty string when the clipboard cannot be opened or holds no Unicode text. The text is
// copied before the unlock because the memory belongs to the clipboard.
CString ClipboardText() {
  CString text;
  if (!::OpenClipboard(nullptr)) return text;
  if (HANDLE memory = ::GetClipboardData(CF_UNICODETEXT)) {
    text = static_cast<const WCHAR*>(::GlobalLock(memory));
    ::GlobalUnlock(memory);
  }
  ::CloseClipboard();
  return text;
}

using ComposePages = ComposeFixture;

TEST_F(ComposePages, MergeFieldMenuListsLinksGlobalFieldsAndTheSavedListsColumns) {
  MakeJob(torvane::kJobComposing);
  for (const char* name : {"Company", "Phone", "Web"}) torvane::SetGlobalField(name, "x");
  std::vector<unsigned> ids;
  std::vector<CString> texts;
  for (const MergeFieldItem& item : torvane::compose::MergeFieldItems(job_no)) {
    ids.push_back(item.id);
    texts.push_back(item.text);
  }
  // Ids 1 and 2 are the links, global fields count up from 100 and the list's columns from 500, so
  // "Customer Name", the second column, is 501. An id of 0 with an empty text stands between the
  // groups.
  EXPECT_EQ(ids, (std::vector<unsigned>{1, 2, 0, 100, 101, 102, 0, 500, 501}));
  EXPECT_EQ(texts, (std::vector<CString>{L"Unsubscribe Link", L"Subscribe Link", L"", L"[%Company%]", L"[%Phone%]",
                                         L"[%Web%]", L"", L"(%Email Address%)", L"(%Customer Name%)"}));
}

TEST_F(ComposePages, MergeFieldMenuWithoutFieldsOrReadableListHoldsTheLinksOnly) {
  MakeJob(torvane::kJobComposing);
  // With the file gone the list is still stored but its columns cannot be read. No global field is
  // set either, so just the links and the 0 entry after them remain.
  gui_test::RemoveTree(*data / "people.txt");
  std::vector<unsigned> ids;
  for (const MergeFieldItem& item : torvane::compose::MergeFieldItems(job_no)) ids.push_back(item.id);
  EXPECT_EQ(ids, (std::vector<unsigned>{1, 2, 0}));
}

// The field goes in at the caret of the field that had the focus (the subject) or of the current body page,
// replacing the selection; what the user had copied stays on the clipboard.
struct InsertCase {
  const char* name;
  // The page whose tab is clicked before the field is inserted.
  int page;
  // Chooses the window passed as the former focus: the subject when true, the body edit when
  // false.
  bool subject_focused;
  // The text to insert, brackets included; its first character also decides which id the test
  // passes with it.
  const WCHAR* field;
  const WCHAR* subject_after;
  const WCHAR* body_after;  // of the current page's body; null for a page without one
};

// Runs on the same stored data as the other page tests, set up anew for each case.
class MergeFieldInsertion : public ComposeFixture, public testing::WithParamInterface<InsertCase> {};

TEST_P(MergeFieldInsertion, GoesInAtTheCaretWithoutTheClipboard) {
  const InsertCase& c = GetParam();
  MakeJob(torvane::kJobComposing);
  Window window;
  window.m_nJobNo = job_no;
  MessageBoxAnswer answer(IDNO);
  CString subject, body;
  window.Run({[&] {
                window.ClickTab(c.page);
                // The subject later gets the selection 3 to 8, which is "there", while the body's
                // caret goes to 6, between "Hello " and "world". Either place thus shows whether
                // the field went in there.
                window.SetText(window, IDC_COMPOSE_SUBJECT, L"Hi there");
                // On pages other than the text page this is the HTML source edit. For the
                // mail-settings case that edit is not on the current page, and its text is not
                // checked.
                HWND body_edit = c.page == kPageText
                                     ? window.m_pageText.m_editText.m_hWnd
                                     : ::GetDlgItem(window.HtmlSourceView().m_hWnd, IDC_HTML_SOURCE);
                ::SetWindowTextW(body_edit, L"Hello world");
                ::SendMessageW(body_edit, EM_SETSEL, 6, 6);
                ::SendDlgItemMessageW(window.m_hWnd, IDC_COMPOSE_SUBJECT, EM_SETSEL, 3, 8);
                // Placed right before the insertion, so an insertion that went through the
                // clipboard would replace this text and fail the last check.
                PutOnClipboard(L"the user's copy");
                const HWND focus = c.subject_focused ? window.m_editSubject.m_hWnd : body_edit;
                // Hands the choice straight to the window without opening the menu. "[%Company%]"
                // begins with '[' and goes in with id 100, the first global field; "(%Customer
                // Name%)" goes in with 500, in the range of the columns.
                window.ApplyMergeFieldChoice({c.field[0] == L'[' ? 100u : 500u, c.field}, focus);
                // The texts are read inside the step because the controls are gone once the window
                // has closed.
                subject = Text(window, IDC_COMPOSE_SUBJECT);
                body = CWnd::FromHandle(body_edit)->GetWindowText();
              },
              [&] { window.Command(ID_COMPOSE_CLOSE); }});
  EXPECT_EQ(subject, c.subject_after);
  // A null expectation skips the body; the subject is compared in every case.
  if (c.body_after) {
    EXPECT_EQ(body, c.body_after);
  }
  EXPECT_EQ(ClipboardText(), L"the user's copy");
}

// In the third case the selected "there" is replaced, giving "Hi (%Customer Name%)", and the body
// stays as it was. The last case shows that a page without a body takes nothing, even with the
// subject holding a selection.
INSTANTIATE_TEST_SUITE_P(
    Cases, MergeFieldInsertion,
    testing::Values(
        InsertCase{"ColumnIntoTextBody", kPageText, false, L"(%Customer Name%)", L"Hi there",
                   L"Hello (%Customer Name%)world"},
        InsertCase{"GlobalFieldIntoHtmlBody", kPageHtml, false, L"[%Company%]", L"Hi there", L"Hello [%Company%]world"},
        InsertCase{"ColumnReplacesTheSubjectsSelection", kPageText, true, L"(%Customer Name%)",
                   L"Hi (%Customer Name%)", L"Hello world"},
        InsertCase{"NothingOnMailSettings", kPageMore, false, L"[%Company%]", L"Hi there", nullptr}),
    [](const testing::TestParamInfo<InsertCase>& info) { return std::string(info.param.name); });

// Goes through the real popup menu, unlike the parameterised test above, and so also covers the
// way from the button to the chosen item.
TEST_F(ComposePages, MergeFieldButtonsMenuInsertsTheChosenColumnAtTheTextCaret) {
  MakeJob(torvane::kJobComposing);
  Window window;
  window.m_nJobNo = job_no;
  MessageBoxAnswer answer(IDNO);
  CString body;
  window.Run({[&] {
                window.ClickTab(kPageText);
                ::SetWindowTextW(window.m_pageText.m_editText.m_hWnd, L"Dear ,");
                ::SetFocus(window.m_pageText.m_editText.m_hWnd);
                ::SendMessageW(window.m_pageText.m_editText.m_hWnd, EM_SETSEL, 5, 5);
                // Posted rather than sent: the menu runs a message loop of its own, and a sent
                // click would keep this step from returning before the menu closed. The next steps
                // have to run inside that loop.
                window.PostMessage(WM_COMMAND, MAKEWPARAM(IDC_COMPOSE_MERGE_FIELDS, BN_CLICKED),
                                   reinterpret_cast<LPARAM>(window.m_btnMergeFields.m_hWnd));
              },
              // Inside the menu's loop: the last item is the list's last column.
              [&] { ::PostMessageW(::GetFocus(), WM_KEYDOWN, VK_UP, 1); },
              [&] { ::PostMessageW(::GetFocus(), WM_KEYDOWN, VK_RETURN, 1); },
              [&] {
                // By now the menu has closed and the field is in the edit.
                body = window.m_pageText.m_editText.GetWindowText();
                window.Command(ID_COMPOSE_CLOSE);
              }});
  // Caret position 5 lies between the space and the comma of "Dear ,", which is where the field
  // appears.
  EXPECT_EQ(body, L"Dear (%Customer Name%),");
}

// Off the body pages, the menu's fields go into the field that had the focus when it can take one, and are grayed
// where it cannot (a field of no use for them, or one its Auto switch holds read-only).
struct FieldEditCase {
  const char* name;
  int page;
  int edit;  // the control on the page; 0: the subject, -1: the mailing test's address
  // Whether the fields are expected to be enabled. It also picks the key that ends the menu:
  // Return to choose the item, Escape where it is grayed and cannot be chosen.
  bool takes_field;
};

// Each case names one edit and what the menu should do for it.
class MergeFieldIntoFieldEdit : public ComposeFixture, public testing::WithParamInterface<FieldEditCase> {};

TEST_P(MergeFieldIntoFieldEdit, GoesInAtItsCaretOrIsGrayed) {
  const FieldEditCase& c = GetParam();
  MakeJob(torvane::kJobComposing);
  Window window;
  window.m_nJobNo = job_no;
  MessageBoxAnswer answer(IDNO);
  HWND edit = nullptr;
  // Each holds just the MF_GRAYED bit of one item, so 0 means the item can be chosen.
  UINT column_state = 0, global_state = 0, link_state = 0;
  bool menu_found = false;
  CString text;
  HWND focus_after = nullptr;
  window.Run({[&] {
                torvane::SetGlobalField("Company", "x");
                // The mailing test page reads its first recipient into the address meanwhile.
                window.ClickTab(c.page);
              },
              [&] {
                // Looked up in a step after the tab click, so that the page is showing and can
                // take the focus that the menu's choice depends on.
                edit = c.edit == 0    ? window.m_editSubject.m_hWnd
                       : c.edit == -1 ? ::GetDlgItem(window.PageWindow(c.page)->m_hWnd, IDC_TEST_TARGET)
                                      : ::GetDlgItem(window.PageWindow(c.page)->m_hWnd, c.edit);
                ::SetFocus(edit);
                // Set as a message, as the Auto switch leaves a held field read-only.
                ::SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Dear ,"));
                ::SendMessageW(edit, EM_SETSEL, 5, 5);
                // Posted so that this step can end and the following ones run while the menu is
                // open.
                window.PostMessage(WM_COMMAND, MAKEWPARAM(IDC_COMPOSE_MERGE_FIELDS, BN_CLICKED),
                                   reinterpret_cast<LPARAM>(window.m_btnMergeFields.m_hWnd));
              },
              // Inside the menu's loop: read the items' states, then pick the list's last column.
              [&] {
                // "#32768" is the window class the system uses for popup menus, and MN_GETHMENU
                // asks such a window for its menu handle.
                const HWND popup = ::FindWindowW(L"#32768", nullptr);
                const HMENU menu = popup ? reinterpret_cast<HMENU>(::SendMessageW(popup, MN_GETHMENU, 0, 0)) : nullptr;
                // Recorded apart from the states, because without a menu they would stay 0 and
                // look like enabled items.
                menu_found = menu != nullptr;
                if (menu) {
                  // 501 is the list's second column, 100 the one global field and 1 the
                  // unsubscribe link. GetMenuState returns all bits set for an id that is not in
                  // the menu, so a missing item reads as grayed too.
                  column_state = ::GetMenuState(menu, 501, MF_BYCOMMAND) & MF_GRAYED;
                  global_state = ::GetMenuState(menu, 100, MF_BYCOMMAND) & MF_GRAYED;
                  link_state = ::GetMenuState(menu, 1, MF_BYCOMMAND) & MF_GRAYED;
                }
                ::PostMessageW(::GetFocus(), WM_KEYDOWN, VK_UP, 1);
              },
              [&] { ::PostMessageW(::GetFocus(), WM_KEYDOWN, c.takes_field ? VK_RETURN : VK_ESCAPE, 1); },
              [&] {
                // Text and focus are read before the close command, which takes the edit away.
                text = CWnd::FromHandle(edit)->GetWindowText();
                focus_after = ::GetFocus();
                window.Command(ID_COMPOSE_CLOSE);
              }});
  ASSERT_TRUE(menu_found);
  // Columns and global fields must agree with the edit's ability to take a field; links stay
  // grayed for all of these edits.
  EXPECT_EQ(column_state != 0, !c.takes_field);
  EXPECT_EQ(global_state != 0, !c.takes_field);
  EXPECT_NE(link_state, 0u) << "links go into the HTML body only";
  EXPECT_EQ(text, c.takes_field ? L"Dear (%Customer Name%)," : L"Dear ,");
  // Where the menu was cancelled the focus is left unchecked.
  if (c.takes_field) {
    EXPECT_EQ(focus_after, edit) << "the focus goes back where the field went";
  }
}

// The two job-page cases differ just in the focused edit: the job name refuses fields, while the
// subject above the page takes them. The focus decides, not the page that shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, MergeFieldIntoFieldEdit,
    testing::Values(FieldEditCase{"CcOnMailSettings", kPageMore, IDC_MORE_CC, true},
                    FieldEditCase{"XFieldValueOnMailSettings", kPageMore, IDC_MORE_XFIELD_VALUE, true},
                    FieldEditCase{"FromHeldByItsAutoSwitch", kPageMore, IDC_MORE_FROM, false},
                    FieldEditCase{"XFieldNameOnMailSettings", kPageMore, IDC_MORE_XFIELD_NAME, false},
                    FieldEditCase{"JobNameOnJobProperty", kPageJob, IDC_JOBPAGE_NAME, false},
                    FieldEditCase{"SubjectWhileJobPropertyShows", kPageJob, 0, true},
                    FieldEditCase{"AddressOnMailingTest", torvane::compose::kPageTest, -1, true}),
    [](const testing::TestParamInfo<FieldEditCase>& info) { return std::string(info.param.name); });

// The "+" beside the list: with Ctrl down a file list's file opens in the program the system associates with it (here
// a command that copies it beside the data); without Ctrl, or for a database list, the list's editor runs.
struct EditListCase {
  const char* name;
  // Makes the job use a database list in place of the file list.
  bool database;
  // The state of the Ctrl key while the button is clicked.
  bool ctrl;
  // True when the file should open in its associated program, false when the editor hook should be
  // called instead.
  bool opened;
};

// Adds a file association for ".torvanelist" around the usual stored data.
class EditListButton : public ComposeFixture, public testing::WithParamInterface<EditListCase> {
 protected:
  void SetUp() override {
    ComposeFixture::SetUp();
    // An ASSERT in the base SetUp returns from that function alone, so its failure has to be
    // looked for before going on.
    if (HasFatalFailure()) return;
    // The association lives in the test prefix only while the test runs.
    const std::string copy = "C:\\windows\\system32\\cmd.exe /c copy \"%1\" \"" +
                             CString(platform::win32::ToWindowsPath(*data / "opened.txt")).ToUtf8() + "\"";
    // The extension's default value names a class, and the open command is stored under that
    // class. Both keys are needed before the system can open a file of this kind.
    ASSERT_EQ(SetClass(L".torvanelist", L"TorvaneTest.List"), ERROR_SUCCESS);
    ASSERT_EQ(SetClass(L"TorvaneTest.List\\shell\\open\\command", CString::FromUtf8(copy)),
              ERROR_SUCCESS);
  }
  // Removes both keys with everything under them, including those a SetUp that failed halfway had
  // made.
  void TearDown() override {
    ::RegDeleteTreeW(HKEY_CLASSES_ROOT, L".torvanelist");
    ::RegDeleteTreeW(HKEY_CLASSES_ROOT, L"TorvaneTest.List");
    ComposeFixture::TearDown();
  }
  // Creates the key when it is missing and writes its default value, the one without a name.
  // Returns the first error, or ERROR_SUCCESS.
  static LONG SetClass(const WCHAR* key, const CString& value) {
    HKEY opened = nullptr;
    LONG result = ::RegCreateKeyExW(HKEY_CLASSES_ROOT, key, 0, nullptr, 0, KEY_WRITE, nullptr, &opened, nullptr);
    if (result != ERROR_SUCCESS) return result;
    // The size of a REG_SZ value is in bytes and counts the closing zero: the 16 characters of
    // "TorvaneTest.List" give (16 + 1) * 2 = 34.
    result = ::RegSetValueExW(opened, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.GetString()),
                              static_cast<DWORD>((value.GetLength() + 1) * sizeof(WCHAR)));
    ::RegCloseKey(opened);
    return result;
  }
};

TEST_P(EditListButton, CtrlOpensAFileListsFileElseTheEditorRuns) {
  const EditListCase& c = GetParam();
  MakeJob(torvane::kJobComposing);
  // The blank and the non-ASCII letters check that the path reaches the associated program whole
  // and in one piece.
  const std::string file = *data / "Grüße people.torvanelist";
  ASSERT_TRUE(gui_test::WriteFile(file, "Email Address,Customer Name\r\nbo@example.test,Bo\r\n"));
  int list = list_no;
  if (c.database) {
    // No database is created at this path; the editor hook needs just the list's number and type.
    list = UseDatabaseList(*data / "people.db");
  } else {
    // Loading first keeps the list's number and columns, so the save changes the file of the list
    // the job already uses.
    torvane::RecipientsListSettings settings;
    ASSERT_TRUE(torvane::LoadRecipientsList(list_no, &settings));
    settings.TargetFile = file;
    ASSERT_TRUE(torvane::SaveRecipientsList(settings));
  }
  Window window;
  window.m_nJobNo = job_no;
  std::vector<std::pair<int, int>> edited;
  // Stands in for the list's editor and notes what it was asked to edit.
  window.m_hooks.edit_list = [&](int list_no, int type) {
    edited.emplace_back(list_no, type);
    return false;
  };
  MessageBoxAnswer answer(IDNO);
  // Changes the key state of this thread, which is also the thread that handles the sent click.
  // The high bit, 0x80, marks a key as down; the other keys keep their state.
  auto set_ctrl = [](bool down) {
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    keys[VK_CONTROL] = down ? 0x80 : 0;
    ::SetKeyboardState(keys);
  };
  window.Run({[&] {
                set_ctrl(c.ctrl);
                window.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_COMPOSE_EDIT_LIST, BN_CLICKED),
                                   reinterpret_cast<LPARAM>(window.m_btnEditList.m_hWnd));
                // Ctrl is let go at once, as the thread's key state would otherwise carry over
                // into the next step and the tests that follow.
                set_ctrl(false);
              },
              [&] { window.Command(ID_COMPOSE_CLOSE); }});
  const std::string opened = *data / "opened.txt";
  if (c.opened) {
    // The copy is made by another process, so it may appear well after the click has been handled
    // and the window has closed.
    ASSERT_TRUE(gui_test::PumpUntil([&] { return gui_test::Exists(opened); }, 30000)) << "the file was not opened";
    std::string copied, original;
    // The file can exist before its contents are complete, so the bytes are compared until they
    // match.
    ASSERT_TRUE(gui_test::PumpUntil(
        [&] { return gui_test::ReadFileBytes(opened, &copied) && gui_test::ReadFileBytes(file, &original) &&
                     copied == original; },
        10000));
    EXPECT_TRUE(edited.empty());
  } else {
    // The hook must have been called exactly once, with the list's own number and type 0 for a
    // file list.
    EXPECT_EQ(edited, (std::vector<std::pair<int, int>>{{list, c.database ? torvane::kListDatabase : 0}}));
  }
}

// Ctrl and a file list together open the file. The other two cases each lack one of these and must
// both end in the editor.
INSTANTIATE_TEST_SUITE_P(Cases, EditListButton,
                         testing::Values(EditListCase{"CtrlOpensTheFile", false, true, true},
                                         EditListCase{"PlainClickEditsAFileList", false, false, false},
                                         EditListCase{"CtrlEditsADatabaseList", true, true, false}),
                         [](const testing::TestParamInfo<EditListCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(ComposePages, AttachingCountsFilesOnceAndTotalsTheirSizes) {
  MakeJob(torvane::kJobComposing);
  const std::string one = *data / "one.bin", two = *data / "two.bin", three = *data / "Grüße.pdf";
  gui_test::WriteFile(one, std::string(1000, 'a'));
  gui_test::WriteFile(two, std::string(2000, 'b'));
  gui_test::WriteFile(three, std::string(500, 'c'));
  Window window;
  window.m_nJobNo = job_no;
  MessageBoxAnswer answer(IDNO);
  CString total;
  int rows = 0;
  window.Run({[&] {
                window.m_pageMore.AddAttachments({CString::FromUtf8(one), CString::FromUtf8(two)});
                // The same file again, and one with a non-ASCII name.
                CString again = CString::FromUtf8(one);
                // "again" is the path of the first file, which is already in the list, so this
                // call may add one row and not two.
                window.m_pageMore.AddAttachments({again, CString::FromUtf8(three)});
                total = Text(window.m_pageMore, IDC_MORE_ATTACH_TOTAL);
                rows = window.m_pageMore.m_listAttachments.GetItemCount();
              },
              [&] { window.Command(ID_COMPOSE_SAVE); },
              [&] { window.Command(ID_COMPOSE_CLOSE); }});
  EXPECT_EQ(rows, 3);
  // 1000 + 2000 + 500 = 3500 bytes, and 3500 / 1024 = 3.42 shows as 3.4 K. Counting the first file
  // twice would give 4 files and 4.4 K.
  EXPECT_EQ(total, L"(Total: 3, Size: 3.4 K)");
  torvane::JobMessageRecord message;
  torvane::LoadJobMessage(job_no, &message);
  // The stored order is the order of adding, and the non-ASCII name comes back as the same UTF-8
  // path.
  EXPECT_EQ(message.Attachments, (std::vector<std::string>{one, two, three}));
}

// The job's list on a database another process holds locked, as a slow server: the window opens without reading it,
// Insert Merge Fields waits for the columns while the window answers; Escape gives the menu up, and once the lock goes
// the menu offers the columns.
TEST_F(ComposePages, MergeFieldMenuWaitsForASlowListWhileTheWindowAnswers) {
  const std::string database = *data / "held.db";
  gui_test::HeldDatabase held(database);
  // Without the lock the columns could be read at once and the test would show nothing about
  // waiting.
  ASSERT_TRUE(held.held());
  MakeJob(torvane::kJobComposing);
  UseDatabaseList(database);

  Window window;
  window.m_nJobNo = job_no;
  MessageBoxAnswer answer(IDNO);
  bool reading_then_given_up = false, reading = false, held_until_let_go = false;
  CString subject, body;
  // The click is sent, so it returns only after the wait and any menu are over. What happens
  // meanwhile has to come from a script that runs inside the click.
  auto click = [&] {
    window.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_COMPOSE_MERGE_FIELDS, BN_CLICKED),
                       reinterpret_cast<LPARAM>(window.m_btnMergeFields.m_hWnd));
  };
  window.Run({[&] {
                window.ClickTab(kPageText);
                ::SetWindowTextW(window.m_pageText.m_editText.m_hWnd, L"Dear ,");
                ::SetFocus(window.m_pageText.m_editText.m_hWnd);
                ::SendMessageW(window.m_pageText.m_editText.m_hWnd, EM_SETSEL, 5, 5);
                // Escape while the columns are read: no menu, nothing inserted.
                LoopScript waiting({[&] {
                                     reading_then_given_up = window.IsReadingMergeFields();
                                     ::PostMessageW(window.m_btnMergeFields.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 1);
                                   }},
                                   nullptr);
                // The outer script pauses while merge fields are being read, so this inner one
                // acts in its place. It is held until the reading has begun, so that Escape
                // arrives during the wait and not before it.
                waiting.HoldWhile([&] { return !window.IsReadingMergeFields(); });
                click();
              },
              [&] {
                // The script's first step has to change the hold of the script it belongs to,
                // which is still being built when the step is written. The pointer is filled in
                // below, before the click starts the loop.
                LoopScript* inside = nullptr;
                LoopScript waiting({[&] {
                                      reading = window.IsReadingMergeFields();
                                      // Shows that the window still handles input while the list
                                      // is being read.
                                      window.SetText(window, IDC_COMPOSE_SUBJECT, L"typed while waiting");
                                      subject = Text(window, IDC_COMPOSE_SUBJECT);
                                      // The result tells whether the lock was still in place up to
                                      // this point, and with it that nothing had waited for the
                                      // lock to end.
                                      held_until_let_go = held.Release();
                                      // From here the hold is the other way round: the menu's keys
                                      // wait until the columns have been read, as there is no menu
                                      // to receive them earlier.
                                      inside->HoldWhile([&] { return window.IsReadingMergeFields(); });
                                    },
                                    // Inside the menu's loop: the last item is the list's last column.
                                    [&] { ::PostMessageW(::GetFocus(), WM_KEYDOWN, VK_UP, 1); },
                                    [&] { ::PostMessageW(::GetFocus(), WM_KEYDOWN, VK_RETURN, 1); }},
                                   nullptr);
                inside = &waiting;
                // Set before the click for the first step, which must find the reading already
                // under way.
                waiting.HoldWhile([&] { return !window.IsReadingMergeFields(); });
                ::SetFocus(window.m_pageText.m_editText.m_hWnd);
                ::SendMessageW(window.m_pageText.m_editText.m_hWnd, EM_SETSEL, 5, 5);
                click();
                // The sent click has returned, so the menu is closed and the chosen field has been
                // inserted.
                body = window.m_pageText.m_editText.GetWindowText();
                window.Command(ID_COMPOSE_CLOSE);
              }});
  EXPECT_TRUE(reading_then_given_up) << "the columns were not waited for";
  EXPECT_TRUE(reading);
  EXPECT_TRUE(held_until_let_go) << "the window waited for the list before the user asked for its columns";
  EXPECT_EQ(subject, L"typed while waiting");
  // "name" is a column of the database table, so the field shows that the columns came from the
  // list once it was released.
  EXPECT_EQ(body, L"Dear (%name%),");
}

// An attachment out of reach when the window opens (an offline share, an unplugged disk) keeps its row, marked
// missing, is warned about once, and is saved again with the others in their order.
TEST_F(ComposePages, AttachmentMissingAtOpenKeepsItsRowAndIsSavedAgain) {
  MakeJob(torvane::kJobComposing);
  // The folder "offline share" is not created, so this path cannot be found.
  const std::string here = *data / "here.bin", gone = *data / "offline share/price list.pdf";
  const std::string also_here = *data / "also.bin";
  gui_test::WriteFile(here, std::string(1024, 'a'));
  gui_test::WriteFile(also_here, std::string(1024, 'b'));
  torvane::JobMessageRecord stored;
  torvane::LoadJobMessage(job_no, &stored);
  // The missing file stands between two present ones, so a row that was dropped or moved to the
  // end would show in the saved order.
  stored.Attachments = {here, gone, also_here};
  ASSERT_TRUE(torvane::SaveJobMessage(stored));
  Window window;
  window.m_nJobNo = job_no;
  MessageBoxAnswer answer(IDOK);
  std::vector<CString> gone_row;
  CString total;
  window.Run({[&] {
                CSortListCtrl& list = window.m_pageMore.m_listAttachments;
                // A failed ASSERT leaves just this lambda, which protects the reads of row 1
                // below; the script still goes on to close the window.
                ASSERT_EQ(list.GetItemCount(), 3);
                // The columns are the file's name, its size or "missing", and its full path.
                gone_row = {list.GetItemText(1, 0), list.GetItemText(1, 1), list.GetItemText(1, 2)};
                total = Text(window.m_pageMore, IDC_MORE_ATTACH_TOTAL);
              },
              [&] { window.Command(ID_COMPOSE_SAVE); },
              [&] { window.Command(ID_COMPOSE_CLOSE); }});
  EXPECT_EQ(gone_row, (std::vector<CString>{L"price list.pdf", L"missing", CString::FromUtf8(gone)}));
  // The missing file counts as one of the 3 but adds no size: 1024 + 1024 = 2048 bytes are 2.0 K.
  EXPECT_EQ(total, L"(Total: 3, Size: 2.0 K)");
  // One box in all for opening, saving and closing, and it names the missing file but not the
  // first of those present.
  ASSERT_EQ(answer.boxes().size(), 1u);
  EXPECT_NE(answer.boxes()[0].text.Find(CString::FromUtf8(gone)), -1) << answer.boxes()[0].text.ToUtf8();
  EXPECT_EQ(answer.boxes()[0].text.Find(CString::FromUtf8(here)), -1);
  torvane::JobMessageRecord message;
  torvane::LoadJobMessage(job_no, &message);
  EXPECT_EQ(message.Attachments, (std::vector<std::string>{here, gone, also_here}));
}

TEST_F(ComposePages, XFieldOfTheSameNameInAnyCaseIsRewrittenAndSaved) {
  MakeJob(torvane::kJobComposing);
  Window window;
  window.m_nJobNo = job_no;
  window.Run({[&] {
                torvane::compose::CDlgComposeMore& more = window.m_pageMore;
                window.SetText(more, IDC_MORE_XFIELD_NAME, L"x-mailer");
                window.SetText(more, IDC_MORE_XFIELD_VALUE, L"old");
                more.OnSaveXField();
                // Differs from the first name in case alone, so it has to replace that entry, its
                // spelling included, and not add a second one.
                window.SetText(more, IDC_MORE_XFIELD_NAME, L"X-Mailer");
                // The blanks around the value are not saved.
                window.SetText(more, IDC_MORE_XFIELD_VALUE, L"  Torvane  ");
                more.OnSaveXField();
                // A value of blanks alone adds no field, so this name must not turn up in the
                // saved message.
                window.SetText(more, IDC_MORE_XFIELD_NAME, L"X-Empty");
                window.SetText(more, IDC_MORE_XFIELD_VALUE, L" ");
                more.OnSaveXField();
              },
              [&] { window.Command(ID_COMPOSE_SAVE); },
              [&] { window.Command(ID_COMPOSE_CLOSE); }});
  torvane::JobMessageRecord message;
  torvane::LoadJobMessage(job_no, &message);
  // Names and values are two lists matched by position, each with one entry here.
  EXPECT_EQ(message.XFieldNames, std::vector<std::string>{"X-Mailer"});
  EXPECT_EQ(message.XFieldValues, std::vector<std::string>{"Torvane"});
}

TEST_F(ComposePages, AutoSwitchesDecideWhatFromAndToSave) {
  MakeJob(torvane::kJobComposing);
  Window window;
  window.m_nJobNo = job_no;
  CString auto_from, to_cleared;
  window.Run({[&] {
                auto_from = Text(window.m_pageMore, IDC_MORE_FROM);
                ::SendDlgItemMessageW(window.m_pageMore.m_hWnd, IDC_MORE_AUTO_TO, BM_CLICK, 0, 0);
                // Switching Auto off empties the field, and the test then types an address of its
                // own.
                to_cleared = Text(window.m_pageMore, IDC_MORE_TO);
                window.SetText(window.m_pageMore, IDC_MORE_TO, L"\"All\" <all@example.test>");
              },
              [&] { window.Command(ID_COMPOSE_SAVE); },
              [&] { window.Command(ID_COMPOSE_CLOSE); }});
  EXPECT_EQ(auto_from, L"\"Ann Sender\" <ann@example.test>") << "the chosen account's sender";
  EXPECT_EQ(to_cleared, L"");
  torvane::JobMessageRecord message;
  torvane::LoadJobMessage(job_no, &message);
  // The sender shown under Auto is for display: the switch is saved as 1 and the address as empty.
  // For To, with Auto off, the typed text is saved as it stands.
  EXPECT_EQ(message.AutoFrom, 1);
  EXPECT_EQ(message.From, "") << "the engine takes the account's sender";
  EXPECT_EQ(message.AutoTo, 0);
  EXPECT_EQ(message.To, "\"All\" <all@example.test>");
}

TEST_F(ComposePages, JobPageStatusLabel) {
  struct Case {
    int job, status;
    const WCHAR* label;
  };
  // Statuses 0, 2 and 3 have names. A number without one, such as 7, gives "Unknown" with no "Job
  // Status=" before it.
  for (const Case& c : {Case{12, 2, L"(Job No=12, Job Status=Paused)"}, Case{3, 0, L"(Job No=3, Job Status=Composing)"},
                        Case{4, 3, L"(Job No=4, Job Status=Finished)"}, Case{5, 7, L"(Job No=5, Unknown)"}}) {
    EXPECT_EQ(torvane::compose::CDlgComposeJob::StatusLabel(c.job, c.status), c.label);
  }
}

TEST_F(ComposePages, AMailboxThatIsGoneShowsNoSelectionAndSavesEmpty) {
  MakeJob(torvane::kJobComposing);
  torvane::Pop3MailboxRecord mailbox;
  mailbox.Pop3Mailbox = "subscribe@example.test";
  torvane::SavePop3Mailbox(mailbox);
  torvane::JobRecord job;
  torvane::LoadJob(job_no, &job);
  // The same mailbox as the stored one but in capitals, so the match has to ignore case.
  job.SubscribeMailbox = "SUBSCRIBE@example.test";
  // No mailbox of this name is stored.
  job.UnsubscribeMailbox = "gone@example.test";
  torvane::SaveJob(job);
  Window window;
  window.m_nJobNo = job_no;
  CString subscribe, unsubscribe;
  window.Run({[&] {
                subscribe = Text(window.m_pageJob, IDC_JOBPAGE_SUBSCRIBE);
                unsubscribe = Text(window.m_pageJob, IDC_JOBPAGE_UNSUBSCRIBE);
                // Saves without touching either chooser, so what is written comes from the rows
                // they selected on opening.
                window.Command(ID_COMPOSE_SAVE);
              },
              [&] { window.Command(ID_COMPOSE_CLOSE); }});
  EXPECT_EQ(subscribe, L"subscribe@example.test");
  EXPECT_EQ(unsubscribe, L"");
  torvane::LoadJob(job_no, &job);
  // The job takes over the spelling of the stored mailbox, and the name that matched nothing is
  // replaced by an empty one.
  EXPECT_EQ(job.SubscribeMailbox, "subscribe@example.test");
  EXPECT_EQ(job.UnsubscribeMailbox, "");
}

TEST_F(ComposePages, CancelledAccountCreationReturnsTheChooserToItsAccount) {
  MakeJob(torvane::kJobComposing);
  Window window;
  window.m_nJobNo = job_no;
  int created_calls = 0;
  // Returns 0 in place of an account number, as when the user cancels.
  window.m_hooks.new_account = [&] {
    ++created_calls;
    return 0;
  };
  // Starts at -1, which no valid row has, so the 0 expected below can come only from the chooser.
  int selection = -1;
  window.Run({[&] {
                HWND from = ::GetDlgItem(window.m_hWnd, IDC_COMPOSE_FROM);
                ::SendMessageW(from, CB_SETCURSEL, 1, 0);  // "<Create New Mailing Account...>"
                // Setting the selection does not notify the window, so the change is reported by
                // hand, which is what leads to the hook.
                window.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_COMPOSE_FROM, CBN_SELCHANGE),
                                   reinterpret_cast<LPARAM>(from));
                selection = static_cast<int>(::SendMessageW(from, CB_GETCURSEL, 0, 0));
              },
              [&] { window.Command(ID_COMPOSE_CLOSE); }});
  EXPECT_EQ(created_calls, 1);
  // Row 0 is the job's account, the one chosen before.
  EXPECT_EQ(selection, 0);
}

// The list is read for the mailing test page when that page shows, and again when the list changes while it shows.
TEST_F(ComposePages, ListsFirstRecipientIsTheTestTargetOnceThePageShows) {
  MakeJob(torvane::kJobComposing);
  Window window;
  window.m_nJobNo = job_no;
  CString before, target, counter, after_change;
  window.Run({[&] {
                // The page's window can already be read although its tab has not been clicked; the
                // address must still be empty.
                before = Text(*window.PageWindow(torvane::compose::kPageTest), IDC_TEST_TARGET);
                window.ClickTab(torvane::compose::kPageTest);
                // Read in the same step as the click, so the recipient has to be in place by the
                // time the click returns.
                target = Text(*window.PageWindow(torvane::compose::kPageTest), IDC_TEST_TARGET);
                counter = Text(*window.PageWindow(torvane::compose::kPageTest), IDC_STEP_COUNTER);
                // The same list chosen again after its file changed: its new first recipient shows at once.
                gui_test::WriteFile(*data / "people.txt", "Email Address,Customer Name\r\nal@example.test,Al\r\n");
                HWND to = ::GetDlgItem(window.m_hWnd, IDC_COMPOSE_TO);
                // The chooser's selection stays as it was; the notification alone must make the
                // page read the list again.
                window.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_COMPOSE_TO, CBN_SELCHANGE), reinterpret_cast<LPARAM>(to));
                after_change = Text(*window.PageWindow(torvane::compose::kPageTest), IDC_TEST_TARGET);
              },
              [&] { window.Command(ID_COMPOSE_CLOSE); }});
  EXPECT_EQ(before, CString());
  EXPECT_EQ(target, L"\"Bo\" <bo@example.test>");
  // The first of the three people in the list file.
  EXPECT_EQ(counter, L"(1/3)");
  EXPECT_EQ(after_change, L"\"Al\" <al@example.test>");
}

TEST_F(ComposePages, EditedAccountReplacesItsRowAndTheAutomaticFrom) {
  MakeJob(torvane::kJobComposing);
  Window window;
  window.m_nJobNo = job_no;
  // Plays the account's editor: it changes the sender's name in the stored account and returns the
  // same number, as for an edit that was confirmed.
  window.m_hooks.edit_account = [](int number) {
    torvane::AccountRecord account;
    torvane::LoadAccount(number, &account);
    account.SenderName = "Ann Renamed";
    torvane::SaveAccount(account);
    return number;
  };
  MessageBoxAnswer answer(IDCANCEL);
  CString row, from;
  int rows = 0;
  window.Run({[&] {
                window.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_COMPOSE_EDIT_ACCOUNT, BN_CLICKED),
                                   reinterpret_cast<LPARAM>(window.m_btnEditAccount.m_hWnd));
                auto* combo = static_cast<CComboBox*>(window.GetDlgItem(IDC_COMPOSE_FROM));
                // Read from the selected row, so this also checks that the edited account is still
                // the chosen one.
                row = combo->GetLBText(combo->GetCurSel());
                rows = combo->GetCount();
                from = Text(window.m_pageMore, IDC_MORE_FROM);
              },
              [&] { window.Command(ID_COMPOSE_CLOSE); }});
  // The row is built from the sender's new name and address, followed by the account's name and
  // its way of sending.
  EXPECT_EQ(row, L"\"Ann Renamed\" <ann@example.test> { Office ( Direct Send ) }");
  EXPECT_EQ(rows, 2) << "the account's row and the row that creates one";
  EXPECT_EQ(from, L"\"Ann Renamed\" <ann@example.test>");
  EXPECT_TRUE(answer.boxes().empty()) << "the automatic sender is not saved, so its refresh is no change";
}

}  // namespace
}  // namespace compose_test
