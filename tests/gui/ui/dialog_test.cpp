// Dialogs from templates: modal runs ended by their buttons and keys, data exchange both ways and its failure rule,
// child dialogs as panes whose commands go on to their parent.
#include "tests/gui/support/gtest_winelib.h"
#include "tests/gui/support/dialog_input.h"
#include "tests/gui/support/message_box_answer.h"
#include "tests/gui/ui/test_dialogs.h"

#include "platform/ui/data_exchange.h"
#include "platform/ui/dialog.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using gui_test::Click;
using gui_test::Text;
using gui_test::Type;

// A dialog whose members are exchanged with its fields; `script` runs once the dialog is up, as the user's actions.
class FieldsDialog : public CDialog {
 public:
  FieldsDialog() : CDialog(IDD_FIELDS) {}

  CString name = L"initial";
  int count = 5;
  UINT threads = 8;
  int check = 1;
  int radio = 2;
  int combo = 1;
  std::function<void(FieldsDialog&)> script;
  int init_calls = 0;

 protected:
  BOOL OnInitDialog() override {
    ++init_calls;
    for (const WCHAR* item : {L"zero", L"one", L"two"}) {
      SendDlgItemMessageW(m_hWnd, IDC_COMBO, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    }
    CDialog::OnInitDialog();
    // The user acts once the dialog runs its loop.
    PostMessage(WM_APP);
    return TRUE;
  }
  LRESULT OnScript(WPARAM, LPARAM) {
    if (script) script(*this);
    return 0;
  }
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, IDC_NAME, name);
    DDX_Text(dx, IDC_COUNT, count);
    DDX_Text(dx, IDC_THREADS, threads);
    DDX_Check(dx, IDC_CHECK, check);
    DDX_Radio(dx, IDC_RADIO_FIRST, radio);
    DDX_CBIndex(dx, IDC_COMBO, combo);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(FieldsDialog, CDialog)
  ON_MESSAGE(WM_APP, OnScript)
END_MESSAGE_MAP()

TEST(Dialogs, ModalDialogShowsItsMembersAndOkTakesTheEditedValues) {
  FieldsDialog dialog;
  CString shown_name, shown_count;
  int shown_radio_second = 0;
  dialog.script = [&](FieldsDialog& d) {
    shown_name = Text(d.m_hWnd, IDC_NAME);
    shown_count = Text(d.m_hWnd, IDC_COUNT);
    shown_radio_second = IsDlgButtonChecked(d.m_hWnd, IDC_RADIO_THIRD);
    Type(d.m_hWnd, IDC_NAME, L"Jörg");
    Type(d.m_hWnd, IDC_COUNT, L" -12 ");
    Type(d.m_hWnd, IDC_THREADS, L"64");
    Click(d.m_hWnd, IDC_CHECK);
    Click(d.m_hWnd, IDC_RADIO_FIRST);
    SendDlgItemMessageW(d.m_hWnd, IDC_COMBO, CB_SETCURSEL, 2, 0);
    Click(d.m_hWnd, IDOK);
  };
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.init_calls, 1);
  EXPECT_EQ(shown_name, L"initial");
  EXPECT_EQ(shown_count, L"5");
  EXPECT_EQ(shown_radio_second, BST_CHECKED);
  EXPECT_EQ(dialog.name, L"Jörg");
  EXPECT_EQ(dialog.count, -12);
  EXPECT_EQ(dialog.threads, 64u);
  EXPECT_EQ(dialog.check, 0);
  EXPECT_EQ(dialog.radio, 0);
  EXPECT_EQ(dialog.combo, 2);
  EXPECT_EQ(dialog.m_hWnd, nullptr);  // the window is gone after the run
}

TEST(Dialogs, ABadNumberIsRefusedAndTheDialogStaysOpenWithTheFocusOnTheField) {
  struct Case {
    int field;
    const WCHAR* text;
    const WCHAR* message;
  } cases[] = {
      {IDC_COUNT, L"12a", L"Please enter an integer."},
      {IDC_COUNT, L"", L"Please enter an integer."},
      {IDC_COUNT, L"99999999999", L"Please enter an integer."},
      {IDC_THREADS, L"-1", L"Please enter a positive integer."},
  };
  for (const Case& c : cases) {
    FieldsDialog dialog;
    MessageBoxAnswer answer(IDOK);
    bool still_open = false;
    HWND focus_after = nullptr, field_window = nullptr;
    dialog.script = [&](FieldsDialog& d) {
      Type(d.m_hWnd, IDC_NAME, L"changed");
      Type(d.m_hWnd, c.field, c.text);
      Click(d.m_hWnd, IDOK);
      // The refusal was shown and answered inside the click.
      still_open = IsWindowVisible(d.m_hWnd);
      focus_after = GetFocus();
      field_window = GetDlgItem(d.m_hWnd, c.field);
      Click(d.m_hWnd, IDCANCEL);
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(still_open) << c.text;
    EXPECT_EQ(focus_after, field_window) << c.text;
    ASSERT_EQ(answer.boxes().size(), 1u) << c.text;
    EXPECT_EQ(answer.boxes()[0].text, c.message);
    EXPECT_EQ(dialog.count, 5) << "a failed exchange leaves the members as they were after the failing field";
  }
}

TEST(Dialogs, EscapeCancelsAndEnterPressesTheDefaultButton) {
  for (auto [key, result] : {std::pair{VK_ESCAPE, IDCANCEL}, std::pair{VK_RETURN, IDOK}}) {
    FieldsDialog dialog;
    dialog.script = [key = key](FieldsDialog& d) {
      HWND edit = GetDlgItem(d.m_hWnd, IDC_NAME);
      SetFocus(edit);
      PostMessageW(edit, WM_KEYDOWN, key, 0);
    };
    EXPECT_EQ(dialog.DoModal(), result);
  }
}

// Closing a modal dialog, however it ends, hands the activation back to its owner and the keys to the owner's control
// that had them: a keyboard user goes on typing where they were.
TEST(Dialogs, TheOwnerIsActiveAgainWithItsFocusBackAfterAModalDialogEnds) {
  const std::function<void(FieldsDialog&)> ends[] = {
      [](FieldsDialog& d) { Click(d.m_hWnd, IDOK); },
      [](FieldsDialog& d) { PostMessageW(GetDlgItem(d.m_hWnd, IDC_NAME), WM_KEYDOWN, VK_ESCAPE, 0); },
      [](FieldsDialog& d) { d.EndDialog(IDABORT); },
  };
  for (size_t i = 0; i < std::size(ends); ++i) {
    CDialog owner;
    ASSERT_TRUE(owner.Create(IDD_FIELDS, nullptr));
    owner.ShowWindow(SW_SHOW);
    ::SetActiveWindow(owner.m_hWnd);
    HWND field = GetDlgItem(owner.m_hWnd, IDC_COUNT);
    ::SetFocus(field);
    ASSERT_EQ(GetFocus(), field);
    FieldsDialog dialog;
    dialog.m_pParentWnd = &owner;
    bool modal_was_active = false;
    dialog.script = [&](FieldsDialog& d) {
      modal_was_active = GetActiveWindow() == d.m_hWnd;
      ends[i](d);
    };
    dialog.DoModal();
    EXPECT_TRUE(modal_was_active) << i;
    EXPECT_TRUE(IsWindowEnabled(owner.m_hWnd)) << i;
    EXPECT_EQ(GetActiveWindow(), owner.m_hWnd) << i;
    EXPECT_EQ(GetFocus(), field) << i;
    owner.DestroyWindow();
  }
}

// A child dialog used as a pane: it handles its own button; the other goes on to the window it sits in.
class Pane : public CDialog {
 public:
  int own_clicks = 0;

 protected:
  void OnOwn() { ++own_clicks; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Pane, CDialog)
  ON_BN_CLICKED(IDC_PANE_BUTTON, OnOwn)
END_MESSAGE_MAP()

class Host : public CWnd {
 public:
  int routed_commands = 0;

 protected:
  void OnRouted() { ++routed_commands; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Host, CWnd)
  ON_COMMAND(IDC_PANE_ROUTED, OnRouted)
END_MESSAGE_MAP()

TEST(Dialogs, AChildDialogHandlesItsOwnCommandsAndPassesTheRestToItsParent) {
  Host host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, L"host", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr, 0));
  Pane pane;
  ASSERT_TRUE(pane.Create(IDD_PANE, &host));
  EXPECT_TRUE(pane.GetStyle() & WS_CHILD);
  EXPECT_EQ(::GetParent(pane.m_hWnd), host.m_hWnd);
  Click(pane.m_hWnd, IDC_PANE_BUTTON);
  // A command without a control (as a menu item or another window sends it) travels up.
  pane.SendMessage(WM_COMMAND, IDC_PANE_ROUTED, 0);
  EXPECT_EQ(pane.own_clicks, 1);
  EXPECT_EQ(host.routed_commands, 1);
  host.DestroyWindow();
  EXPECT_EQ(pane.m_hWnd, nullptr);
}

TEST(Dialogs, AMissingTemplateFailsCleanly) {
  CDialog dialog(9999);
  EXPECT_EQ(dialog.DoModal(), -1);
  EXPECT_FALSE(dialog.Create(9999, nullptr));
}

}  // namespace

// The program's translation hook: a dialog that names a language section is handed to it as it is initialised,
// before its own OnInitDialog; one that names none is not.
namespace {

struct Seen {
  std::vector<std::string> sections;
  bool init_ran_before = false;
};
Seen seen;

class NamedDialog : public CDialog {
 public:
  explicit NamedDialog(std::string_view section) : CDialog(IDD_FIELDS) { SetLanguageSection(section); }
  bool init_ran = false;
  CString caption_at_init;

 protected:
  BOOL OnInitDialog() override {
    init_ran = true;
    GetWindowText(caption_at_init);
    return CDialog::OnInitDialog();
  }
};

NamedDialog* current = nullptr;

void Translate(HWND dialog, std::string_view section) {
  seen.sections.emplace_back(section);
  seen.init_ran_before = current && current->init_ran;
  SetWindowTextW(dialog, CString::FromUtf8(std::string("translated ") + std::string(section)));
}

TEST(Dialogs, ADialogNamingALanguageSectionIsTranslatedBeforeItsOwnInitialisation) {
  const ui::DialogTranslator installed = ui::SetDialogTranslator(Translate);
  for (const char* section : {"DlgNamed", ""}) {
    SCOPED_TRACE(section);
    seen = {};
    NamedDialog dialog(section);
    current = &dialog;
    ASSERT_TRUE(dialog.Create(IDD_FIELDS));
    EXPECT_TRUE(dialog.init_ran);
    if (*section) {
      EXPECT_EQ(seen.sections, std::vector<std::string>{section});
      EXPECT_FALSE(seen.init_ran_before);
      EXPECT_EQ(dialog.caption_at_init, L"translated DlgNamed");
    } else {
      EXPECT_TRUE(seen.sections.empty());
    }
    dialog.DestroyWindow();
    current = nullptr;
  }
  ui::SetDialogTranslator(installed);
}

}  // namespace
