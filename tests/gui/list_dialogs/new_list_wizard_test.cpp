// The new-list wizard under Wine, one run per source kind with real sources (a text file in UTF-16, the Access
// fixture, an Excel workbook, a SQLite database through ODBC, addresses typed by hand): the pages it goes through,
// the buttons each shows, the list Finish stores, and Cancel leaving the store as it was.
#include "tests/gui/list_dialogs/list_test_support.h"

#include "tests/gui/support/dialog_input.h"
#include "tests/gui/support/loop_script.h"
#include "tests/gui/support/message_box_answer.h"
#include "torvane/core/program/localisation.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/store/ini_access.h"
#include "torvane/core/store/data_folder.h"
#include "torvane/dialogs/lists/new_job_wizard.h"
#include "torvane/dialogs/lists/new_list_wizard.h"
#include "torvane/dialogs/new_account_wizard.h"
#include "torvane/resource/list_dialogs.h"

#include <string>
#include <vector>

namespace {

// Drives the real wizard from a test. The constructor swaps the two hooks that would open a file
// dialog and a connection dialog for answers taken from the members below, so the steps given to
// Run meet neither dialog. The helpers read live windows and therefore work only inside a step,
// while the sheet is open; the tests copy what they need into locals there and check it after Run
// returns.
class Wizard : public CDlgNewList {
 public:
  Wizard() {
    m_chooseFile = [this](CWnd*, const WCHAR* title, const WCHAR*, CString& path) {
      asked_titles.emplace_back(title);
      // An empty chosen_file plays the user cancelling the file dialog; path is then left
      // untouched.
      if (chosen_file.empty()) return false;
      path = CString::FromUtf8(chosen_file);
      return true;
    };
    m_promptConnection = [this](CWnd*, const CString& existing) {
      offered_connection = existing;
      return CString::FromUtf8(typed_connection);
    };
  }
  INT_PTR Run(std::vector<LoopScript::Step> steps) {
    return RunScripted(*this, std::move(steps), [this] { return IsReadingSource(); });
  }
  HWND Page() const { return GetActivePage()->m_hWnd; }
  // The wizard buttons are children of the sheet, not of the page, so they are looked up on the
  // sheet's own handle.
  HWND Button(int id) const { return ::GetDlgItem(m_hWnd, id); }
  // IsWindowVisible also takes the parents into account, so this is true only while the sheet
  // itself is visible.
  bool FinishShown() const { return ::IsWindowVisible(Button(ID_WIZFINISH)) != FALSE; }
  bool NextShown() const { return ::IsWindowVisible(Button(ID_WIZNEXT)) != FALSE; }
  // The radio buttons must have consecutive ids in the order of the kinds: kind 2 checks
  // IDC_LIST_SOURCE_TEXT + 2. BM_SETCHECK does not clear the other buttons of a group, so each one
  // is set explicitly, and it sends the page no click notification.
  void ChooseKind(int kind) {
    HWND page = m_pageCreate.m_hWnd;
    for (int id = IDC_LIST_SOURCE_TEXT; id <= IDC_LIST_SOURCE_MANUAL; ++id) {
      ::SendDlgItemMessageW(page, id, BM_SETCHECK, id - IDC_LIST_SOURCE_TEXT == kind ? BST_CHECKED : BST_UNCHECKED, 0);
    }
  }

  // Read when the wizard asks, not when Run starts, so a step may change it before pressing Next
  // again.
  std::string chosen_file;
  std::string typed_connection;
  std::vector<CString> asked_titles;
  CString offered_connection;
};

// A database kind chosen in the wizard, what its page shows and the list stored.
struct DatabaseKindCase {
  int kind;
  std::string file;
  std::string connection;  // typed in the connection dialog (kind 3)
  // Null when the case types a statement instead; this alone decides which way the page is filled
  // in and whether IsSQL is expected to be 0 or 1.
  const WCHAR* table;
  const WCHAR* statement;  // with "Use SQL Statement"
  const WCHAR* address;
  std::string stored_connection;
  // True for the kinds whose connection is derived from a chosen file; it also serves as the
  // expected visibility of the button that opens a file.
  bool read_only;
  // The statement expected in the store. It is filled for a table too: choosing Fruit stores
  // "select * from [Fruit]".
  std::string sql;
};

class NewListWizard : public list_test::DataFolderTest {
 protected:
  // A failed load is reported with EXPECT, because ASSERT cannot be used in a function that
  // returns a value; the caller then goes on to compare whatever the list holds.
  torvane::RecipientsListSettings Stored(int list_no) {
    torvane::RecipientsListSettings list;
    EXPECT_EQ(torvane::LoadRecipientsList(list_no, &list), 1);
    return list;
  }
  // Returns the names of the stored lists, so an empty result means that the store has no list.
  std::vector<std::string> ListFiles() {
    std::vector<torvane::RecipientsListRecord> lists;
    torvane::ListRecipientsLists(&lists);
    std::vector<std::string> names;
    for (const auto& list : lists) names.push_back(list.RcptlistName);
    return names;
  }
  // Each kind through the wizard to its stored list.
  void ExpectDatabaseKinds(const std::vector<DatabaseKindCase>& cases) {
    int run = 0;
    for (const DatabaseKindCase& c : cases) {
      SCOPED_TRACE(c.sql);
      // The lists of earlier cases stay in the store during a test, and the first page refuses a
      // name already taken, so each case gets its own: "Source 1", "Source 2" and so on.
      const CString name = CString::FromUtf8("Source " + std::to_string(++run));
      Wizard wizard;
      wizard.chosen_file = c.file;
      wizard.typed_connection = c.connection;
      // The starting values differ from the expected ones, so a step that never ran cannot pass
      // for a good result.
      int page = -1, rows = 0;
      bool read_only = false, open_shown = false, finish_shown = false;
      CString connection;
      const INT_PTR result = wizard.Run({
          [&] {
            gui_test::Type(wizard.m_pageCreate.m_hWnd, IDC_LIST_WIZARD_NAME, name);
            wizard.ChooseKind(c.kind);
            wizard.PressButton(PSBTN_NEXT);
          },
          [&] {
            HWND p = wizard.Page();
            page = wizard.GetActiveIndex();
            finish_shown = wizard.FinishShown();
            connection = gui_test::Text(p, IDC_LIST_CONNECTION);
            read_only = (::GetWindowLongW(::GetDlgItem(p, IDC_LIST_CONNECTION), GWL_STYLE) & ES_READONLY) != 0;
            open_shown = ::IsWindowVisible(::GetDlgItem(p, IDC_LIST_OPEN_TARGET)) != FALSE;
            // A chosen table fills the preview without a further press. A statement has to be
            // switched on, typed and then run with the preview button before there are rows to
            // count.
            if (c.table) {
              gui_test::Choose(p, IDC_LIST_TABLE, c.table);
            } else {
              gui_test::Tick(p, IDC_LIST_USE_SQL, true);
              gui_test::Type(p, IDC_LIST_STATEMENT, c.statement);
              gui_test::Click(p, IDC_LIST_DATA_PREVIEW);
            }
            rows = wizard.m_pageDatabase.PreviewList().GetItemCount();
            // Chosen last, because the address field is one of the columns that the table or the
            // statement yields.
            gui_test::Choose(p, IDC_LIST_ADDRESS_FIELD, c.address);
          },
          [&] { wizard.PressButton(PSBTN_FINISH); },
      });
      // An ASSERT, since m_nNewListNo is used below to load the list and has a meaning only after
      // Finish has stored one.
      ASSERT_EQ(result, IDOK);
      // Page indexes are 0 for the first page, 1 for the database page and 2 for the text page.
      EXPECT_EQ(page, 1);
      EXPECT_TRUE(finish_shown);
      EXPECT_EQ(connection, CString::FromUtf8(c.stored_connection));
      EXPECT_EQ(read_only, c.read_only);
      EXPECT_EQ(open_shown, c.read_only);  // "..." opens a file; a database of any kind has none
      EXPECT_GT(rows, 0);
      const torvane::RecipientsListSettings list = Stored(wizard.m_nNewListNo);
      EXPECT_EQ(list.RcptlistType, c.kind);
      EXPECT_EQ(list.ConnectString, c.stored_connection);
      EXPECT_EQ(list.TargetFile, c.file);
      EXPECT_EQ(list.IsSQL, c.table ? 0 : 1);
      EXPECT_EQ(list.SQL, c.sql);
      EXPECT_EQ(list.FieldEmail, CString(c.address).ToUtf8());
    }
  }
};

// The name is left as proposed, which shows both that an empty store leads to LST001 and that the
// proposal is what gets stored. The file has a header row, so its column titles become the field
// choices and only the two rows after it are counted.
TEST_F(NewListWizard, ATextFileInUtf16WithAHeaderRow) {
  Wizard wizard;
  wizard.chosen_file = list_test::SourcePath("people-utf16.csv");
  CString proposed_name;
  int page_after_next = -1;
  // Both flags start as the opposite of what is expected, so they pass only if the second step
  // really ran.
  bool finish_shown = false, next_shown = true;
  std::vector<CString> fields;
  int rows = 0;
  const INT_PTR result = wizard.Run({
      [&] {
        proposed_name = gui_test::Text(wizard.m_pageCreate.m_hWnd, IDC_LIST_WIZARD_NAME);
        gui_test::Type(wizard.m_pageCreate.m_hWnd, IDC_LIST_WIZARD_DESCRIPTION, L"Nordic friends");
        wizard.ChooseKind(CDlgNewListCreate::kText);
        wizard.PressButton(PSBTN_NEXT);
      },
      [&] {
        page_after_next = wizard.GetActiveIndex();
        finish_shown = wizard.FinishShown();
        next_shown = wizard.NextShown();
        // The delimiter comes first: it decides how the header splits into columns, and so which
        // entries the field lists offer.
        gui_test::Choose(wizard.Page(), IDC_LIST_DELIMITER, L"Semicolon (;)");
        fields = gui_test::Entries(wizard.Page(), IDC_LIST_ADDRESS_FIELD);
        rows = wizard.m_pageTextFile.PreviewList().GetItemCount();
        gui_test::Choose(wizard.Page(), IDC_LIST_ADDRESS_FIELD, L"E-mail");
        gui_test::Choose(wizard.Page(), IDC_LIST_NAME_FIELD, L"Name");
      },
      [&] { wizard.PressButton(PSBTN_FINISH); },
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(proposed_name, L"LST001");
  EXPECT_EQ(wizard.asked_titles, std::vector<CString>{L"Select Text File"});
  EXPECT_EQ(page_after_next, 2);
  EXPECT_TRUE(finish_shown);
  EXPECT_FALSE(next_shown);
  EXPECT_EQ(fields, (std::vector<CString>{L"E-mail", L"Name"}));
  EXPECT_EQ(rows, 2);
  const torvane::RecipientsListSettings list = Stored(wizard.m_nNewListNo);
  EXPECT_EQ(list.RcptlistName, "LST001");
  EXPECT_EQ(list.RcptlistType, torvane::kListTextFile);
  EXPECT_EQ(list.TargetFile, wizard.chosen_file);
  EXPECT_EQ(list.Description, "Nordic friends");
  // The combo box shows "Semicolon (;)", but only the character itself is stored.
  EXPECT_EQ(list.Delimiter, ";");
  EXPECT_EQ(list.HasHeader, 1);
  EXPECT_EQ(list.FieldEmail, "E-mail");
  EXPECT_EQ(list.FieldName, "Name");
  // The database page was never used: its fields as they stand.
  EXPECT_EQ(list.ConnectString, "");
  EXPECT_EQ(list.SQL, "select * from []");
}

// The database kinds: the file or connection asked for, the page's controls, the list stored.
TEST_F(NewListWizard, EachDatabaseKindGoesToTheDatabasePageAndStoresItsSource) {
  const std::string access = list_test::AccessFixture("fruit.mdb");
  const std::string sqlite = list_test::SqliteConnection(list_test::SourcePath("people.db"));
  const std::string brackets = list_test::SqliteConnection(list_test::SourcePath("brackets.db"));
  // The Access case supplies a file and expects the connection made from it. The database cases
  // leave the file empty and type the connection, which must then be stored unchanged together
  // with an empty TargetFile.
  ExpectDatabaseKinds({
      {CDlgNewListCreate::kAccess, access, "", L"Fruit", nullptr, L"Fruit",
       list_test::AccessConnection(access), true, "select * from [Fruit]"},
      {CDlgNewListCreate::kDatabase, "", sqlite, nullptr, L"select email, name from people where age < 40", L"email",
       sqlite, false, "select email, name from people where age < 40"},
      // A "]" in a table's name is doubled inside the brackets, so that the statement names the whole table.
      {CDlgNewListCreate::kDatabase, "", brackets, L"a]b", nullptr, L"email", brackets, false, "select * from [a]]b]"},
  });
}

// Workbooks are read by the winelib build only: the Windows build reads them through the Excel ODBC driver, which
// Wine has not.
TEST_F(NewListWizard, AnExcelWorkbookGoesToTheDatabasePageAndStoresItsSource) {
  const std::string workbook = list_test::SourcePath("people.xls");
  // A worksheet appears as a table whose name ends in "$", and that name goes into the statement
  // as it is.
  ExpectDatabaseKinds({{CDlgNewListCreate::kExcel, workbook, "", L"People$", nullptr, L"Email",
                        list_test::ExcelConnection(workbook), true, "select * from [People$]"}});
}

// Typed addresses are saved to a text file and the wizard goes on as if that file had been chosen,
// so the source kind changes from manual to text. The file must outlive Finish but not Cancel.
TEST_F(NewListWizard, TypedAddressesContinueAsATextListAndCancelRemovesTheirFile) {
  for (bool finish : {true, false}) {
    SCOPED_TRACE(finish ? "finish" : "cancel");
    Wizard wizard;
    CString target, delimiter;
    bool header = false;
    std::string written;
    const INT_PTR result = wizard.Run({
        [&] {
          wizard.ChooseKind(CDlgNewListCreate::kManual);
          // This second script answers the address dialog that Next opens. It is a local of the
          // step, so it must exist before the button is pressed and can act only while PressButton
          // runs.
          LoopScript manual({[&] {
                               // The active window of this thread is at that moment the address
                               // dialog, not the wizard.
                               HWND dialog = ::GetActiveWindow();
                               gui_test::Type(dialog, IDC_LIST_MANUAL_TEXT,
                                               L"Email Address\r\nann@example.com\r\nbob@example.com");
                               ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                             }},
                            nullptr);
          wizard.PressButton(PSBTN_NEXT);
        },
        [&] {
          HWND p = wizard.Page();
          target = gui_test::Text(p, IDC_LIST_TARGET_FILE);
          delimiter = gui_test::Chosen(p, IDC_LIST_DELIMITER);
          header = ::SendDlgItemMessageW(p, IDC_LIST_HAS_HEADER, BM_GETCHECK, 0, 0) == BST_CHECKED;
          // Read before the button is pressed, because Cancel deletes the file.
          written = list_test::FileText(target.ToUtf8());
          wizard.PressButton(finish ? PSBTN_FINISH : PSBTN_CANCEL);
        },
    });
    EXPECT_EQ(result, finish ? IDOK : IDCANCEL);
    EXPECT_EQ(target, CString::FromUtf8(torvane::DataPath("test001.txt", torvane::kMiscFolder)));
    EXPECT_EQ(delimiter, L"Comma (,)");
    EXPECT_TRUE(header);
    // The typed text has no line break at its end; the file gets one after the last address.
    EXPECT_EQ(written, "Email Address\r\nann@example.com\r\nbob@example.com\r\n");
    EXPECT_EQ(wizard.m_pageCreate.m_nSourceKind, CDlgNewListCreate::kText);
    EXPECT_EQ(gui_test::Exists(target.ToUtf8()), finish);
    if (finish) {
      const torvane::RecipientsListSettings list = Stored(wizard.m_nNewListNo);
      EXPECT_EQ(list.TargetFile, target.ToUtf8());
      EXPECT_EQ(list.FieldEmail, "Email Address");
      // Removes the file and the list of the first run, so that the cancel run is again given
      // test001.txt and its check for an empty store holds.
      gui_test::RemoveTree(target.ToUtf8());
      gui_test::RemoveTree(ListFile(wizard.m_nNewListNo));
    } else {
      EXPECT_TRUE(ListFiles().empty());
    }
  }
}

// Next must leave the wizard on page 0 in each case. The first two cases supply a file, so that
// only the name can hold the user back; the third has a good name and a cancelled file dialog.
TEST_F(NewListWizard, TheFirstPageKeepsTheUserWhileTheNameOrTheSourceIsMissing) {
  torvane::RecipientsListSettings existing;
  existing.RcptlistName = "Friends";
  StoreList(existing);
  struct Case {
    const char* name;
    const WCHAR* list_name;
    std::string file;
    bool flashes;
    const WCHAR* message;
  };
  // Names are compared without surrounding spaces and without regard to case: three spaces count
  // as no name, and " FRIENDS " collides with the stored "Friends". Only the collision brings up a
  // message box.
  const Case cases[] = {
      {"empty name", L"   ", "/tmp/x.csv", true, nullptr},
      {"name of a list in another case", L" FRIENDS ", "/tmp/x.csv", true,
       L"This Recipients List Name is already existed!"},
      {"file dialog cancelled", L"New", "", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case, so the number of boxes checked below belongs to this case alone.
    MessageBoxAnswer answer(IDOK);
    Wizard wizard;
    wizard.chosen_file = c.file;
    int page = -1;
    bool flashing = false;
    const INT_PTR result = wizard.Run({
        [&] {
          gui_test::Type(wizard.m_pageCreate.m_hWnd, IDC_LIST_WIZARD_NAME, c.list_name);
          wizard.PressButton(PSBTN_NEXT);
        },
        [&] {
          page = wizard.GetActiveIndex();
          // FromHandle returns the page's own control object only if one is attached to the
          // window; otherwise the cast gives null and the field counts as not flashing.
          auto* name = dynamic_cast<CXEditPrompt*>(
              CWnd::FromHandle(::GetDlgItem(wizard.m_pageCreate.m_hWnd, IDC_LIST_WIZARD_NAME)));
          flashing = name && name->IsFlashing();
          wizard.PressButton(PSBTN_CANCEL);
        },
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(page, 0);
    EXPECT_EQ(flashing, c.flashes);
    // Stops the test if the count is wrong, since the next check indexes the first box.
    ASSERT_EQ(answer.boxes().size(), c.message ? 1u : 0u);
    if (c.message) {
      EXPECT_EQ(answer.boxes()[0].text, c.message);
    }
    EXPECT_EQ(ListFiles(), std::vector<std::string>{"Friends"});
  }
}

// Each case reaches its source page with a valid source, spoils or omits one thing there and
// presses Finish. The wizard must stay open on that page with the focus in the field at fault, and
// store nothing.
TEST_F(NewListWizard, FinishStaysOnTheFieldThatIsMissing) {
  struct Case {
    const char* name;
    int kind;
    std::string file;
    // Applied to the source page just before Finish is pressed; it receives that page's window.
    std::function<void(HWND)> change;
    int field;
  };
  const std::string access = list_test::AccessFixture("fruit.mdb");
  // The text case starts from a file that exists, since only the path typed later should be wrong.
  // In the last case a single space counts as no statement.
  const Case cases[] = {
      {"text file that does not exist", CDlgNewListCreate::kText, list_test::SourcePath("people-utf16.csv"),
       [](HWND p) { gui_test::Type(p, IDC_LIST_TARGET_FILE, L"/no/such/list.csv"); }, IDC_LIST_TARGET_FILE},
      {"no table chosen", CDlgNewListCreate::kAccess, access, [](HWND) {}, IDC_LIST_TABLE},
      {"statement flag without a statement", CDlgNewListCreate::kAccess, access,
       [](HWND p) {
         gui_test::Tick(p, IDC_LIST_USE_SQL, true);
         gui_test::Type(p, IDC_LIST_STATEMENT, L" ");
       },
       IDC_LIST_STATEMENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Wizard wizard;
    wizard.chosen_file = c.file;
    bool focused = false;
    int page = -1;
    const INT_PTR result = wizard.Run({
        [&] {
          wizard.ChooseKind(c.kind);
          wizard.PressButton(PSBTN_NEXT);
        },
        [&] {
          c.change(wizard.Page());
          wizard.PressButton(PSBTN_FINISH);
        },
        [&] {
          // This step can run only if Finish did not close the sheet; Cancel then ends it, which
          // gives the IDCANCEL expected below.
          page = wizard.GetActiveIndex();
          focused = list_test::HasFocus(wizard.Page(), c.field);
          wizard.PressButton(PSBTN_CANCEL);
        },
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(page, c.kind == CDlgNewListCreate::kText ? 2 : 1);
    EXPECT_TRUE(focused);
    EXPECT_TRUE(ListFiles().empty());
  }
}

// The expected path is 2, 0, 1: Back from the text page skips the database page and returns
// straight to the first, from where another kind can be chosen.
TEST_F(NewListWizard, BackFromTheTextPageLeadsToTheFirstPageAndOnToAnotherKind) {
  Wizard wizard;
  wizard.chosen_file = list_test::SourcePath("people-utf16.csv");
  std::vector<int> pages;
  CString connection;
  const INT_PTR result = wizard.Run({
      [&] {
        wizard.ChooseKind(CDlgNewListCreate::kText);
        wizard.PressButton(PSBTN_NEXT);
      },
      [&] {
        pages.push_back(wizard.GetActiveIndex());
        wizard.PressButton(PSBTN_BACK);
      },
      [&] {
        pages.push_back(wizard.GetActiveIndex());
        // The file hook reads this member at each call, so the second Next gets the Access file;
        // the connection checked at the end must come from it and not from the earlier text file.
        wizard.chosen_file = list_test::AccessFixture("fruit.mdb");
        wizard.ChooseKind(CDlgNewListCreate::kAccess);
        wizard.PressButton(PSBTN_NEXT);
      },
      [&] {
        pages.push_back(wizard.GetActiveIndex());
        connection = gui_test::Text(wizard.Page(), IDC_LIST_CONNECTION);
        wizard.PressButton(PSBTN_CANCEL);
      },
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(pages, (std::vector<int>{2, 0, 1}));
  EXPECT_EQ(connection, CString::FromUtf8(list_test::AccessConnection(wizard.chosen_file)));
}

// The three wizards' captions and buttons come from their sections of the language file: the program's own file,
// each value of those sections marked, gives marked texts.
TEST_F(NewListWizard, EachWizardsCaptionAndButtonsComeFromItsLanguageSection) {
  const std::string english = list_test::FileText(torvane::ProgramPath("English.ini", "language"));
  ASSERT_FALSE(english.empty());
  std::string marked;
  bool wizard_section = false;
  size_t marked_values = 0;
  for (size_t start = 0; start < english.size();) {
    size_t end = english.find('\n', start);
    // Each line keeps its line break, and a last line without one runs to the end of the text, so
    // the marked copy differs from the original only by the added marks.
    end = end == std::string::npos ? english.size() : end + 1;
    std::string line = english.substr(start, end - start);
    start = end;
    if (line.starts_with("[")) {
      // Every section header sets the flag anew, so marking stops as soon as a section of some
      // other dialog begins.
      wizard_section = line.starts_with("[DlgNewAccount]") || line.starts_with("[DlgNewList]") ||
                       line.starts_with("[DlgNewJob]");
    } else if (const size_t equals = line.find('='); wizard_section && equals != std::string::npos) {
      // Only the first equals sign separates key and value: "key=Text" becomes "key=~Text".
      line.insert(equals + 1, "~");
      ++marked_values;
    }
    marked += line;
  }
  // Guards against a renamed section or an unexpected file format, where the copy would carry no
  // marks at all.
  ASSERT_GT(marked_values, 0u);
  const std::string language = torvane::ProgramPath("ListWizardsMarked.ini", "language");
  ASSERT_TRUE(gui_test::WriteFile(language, marked));
  // The order matters: the marked file is written first, then selected by its name without the
  // extension, then the current language is forgotten so that the next lookup takes the new one.
  // The wizards are constructed only after that.
  torvane::WriteIniString("System", "Language", "ListWizardsMarked", torvane::DataPath(".ini"));
  torvane::ForgetCurrentLanguage();

  struct Shown {
    CString caption, back, next, finish, cancel;
    std::vector<CString> later_captions;  // on each later page, shown in turn
  };
  // Opens the sheet, notes what it shows, shows each later page and cancels it.
  const auto look = [](CWizardSheet& sheet) {
    Shown shown;
    const auto text = [&sheet](int id) {
      CString value;
      sheet.GetDlgItem(id)->GetWindowText(value);
      return value;
    };
    std::vector<LoopScript::Step> steps = {[&] {
      shown = {sheet.GetWindowText(), text(ID_WIZBACK), text(ID_WIZNEXT), text(ID_WIZFINISH), text(IDCANCEL), {}};
      sheet.SetActivePage(1);
    }};
    // The step numbered page looks at index page - 1 and then moves on to index page, or closes
    // the sheet at the end. With three pages, the steps for 2 and 3 record indexes 1 and 2, giving
    // two later captions.
    for (int page = 2; page <= sheet.GetPageCount(); ++page) {
      // The page number is captured by value, because the loop has moved on by the time the step
      // runs.
      steps.push_back([&, page] {
        EXPECT_EQ(sheet.GetActiveIndex(), page - 1);
        shown.later_captions.push_back(sheet.GetWindowText());
        if (page < sheet.GetPageCount()) sheet.SetActivePage(page);
        else sheet.EndDialog(IDCANCEL);
      });
    }
    // The second callback closes the sheet with kStuck, so that DoModal returns even if the steps
    // never reach their own EndDialog.
    LoopScript script(std::move(steps), [&] { sheet.EndDialog(kStuck); });
    sheet.DoModal();
    return shown;
  };
  CDlgNewAccount account;
  CDlgNewList list;
  CDlgNewJob job;
  struct Case {
    // A reference, because window objects cannot be copied; the three sheets above must outlive
    // the table.
    CWizardSheet& sheet;
    const WCHAR* caption;
  };
  const Case cases[] = {
      {account, L"~Create Mailing Account"},
      {list, L"~New Recipients List Wizard"},  // the system shows its pages' caption
      {job, L"~New Job Wizard"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.caption).ToUtf8());
    const Shown shown = look(c.sheet);
    EXPECT_EQ(shown.caption, CString(c.caption));
    EXPECT_EQ(shown.back, CString(L"~Back"));
    EXPECT_EQ(shown.next, CString(L"~Next"));
    EXPECT_EQ(shown.finish, CString(L"~OK"));
    EXPECT_EQ(shown.cancel, CString(L"~Cancel"));
    // The caption must stay the same on every later page, hence one copy of it for each page after
    // the first.
    EXPECT_EQ(shown.later_captions, std::vector<CString>(c.sheet.GetPageCount() - 1, CString(c.caption)));
  }
  // Undoes the switch in the same order as it was made: the file, the setting, then the remembered
  // language, so that later tests do not see marked texts.
  gui_test::RemoveTree(language);
  torvane::WriteIniString("System", "Language", nullptr, torvane::DataPath(".ini"));
  torvane::ForgetCurrentLanguage();
}

}  // namespace
