// Wizards on the system's property sheet: pages shown, left with their data exchange, skipped and jumped over, Finish
// refused by a page or taken over by the sheet, the buttons rearranged, and the run's result. The sheet runs its real
// modal loop; LoopScript plays the user inside it.
#include "tests/gui/support/dialog_input.h"
#include "tests/gui/support/golden_image.h"
#include "tests/gui/support/gtest_winelib.h"
#include "tests/gui/support/loop_script.h"
#include "tests/gui/support/message_box_answer.h"
#include "tests/gui/ui/test_sheets.h"

#include "platform/ui/data_exchange.h"
#include "platform/ui/property_sheet.h"
#include "platform/ui/win_app.h"

#include <algorithm>
#include <string>

namespace {

using Log = std::vector<std::string>;

// A result no button gives: the script had to end a sheet that did not close.
// A page that logs what the sheet tells it and answers as the test sets it up. It sets the wizard buttons by its
// place, as the program's wizards do.
class TestPage : public CPropertyPage {
 public:
  // `log` is kept by reference and must outlive the page. `name` becomes the prefix of its
  // entries, as in "name:set".
  TestPage(UINT template_id, const char* name, Log& log) : CPropertyPage(template_id), name_(name), log_(log) {}

  BOOL show = TRUE;  // OnSetActive's answer
  LRESULT next = 0;  // OnWizardNext's answer
  LRESULT back = 0;  // OnWizardBack's answer
  // FALSE keeps the sheet open when Finish is pressed.
  BOOL allow_finish = TRUE;

  // Logs before it may refuse, so a page that is skipped still leaves a "set" entry.
  BOOL OnSetActive() override {
    Note("set");
    if (!show) return FALSE;
    CPropertySheet* sheet = GetParentSheet();
    const int index = sheet->GetPageIndex(this);
    // With the wizard's four pages, index 0 gets Next, 1 and 2 get Back and Next, and 3 gets Back
    // and Finish. The place counts pages that may refuse to show as well.
    sheet->SetWizardButtons(index == 0                           ? PSWIZB_NEXT
                            : index == sheet->GetPageCount() - 1 ? PSWIZB_BACK | PSWIZB_FINISH
                                                                 : PSWIZB_BACK | PSWIZB_NEXT);
    return CPropertyPage::OnSetActive();
  }
  // The base call runs the page's data exchange; when that fails, its FALSE keeps the page active.
  BOOL OnKillActive() override {
    Note("kill");
    return CPropertyPage::OnKillActive();
  }
  // 0 goes on to the following page, -1 stays, and a page's template id jumps to that page.
  LRESULT OnWizardNext() override {
    Note("next");
    return next;
  }
  // Takes the same answers as OnWizardNext, with 0 meaning the preceding page.
  LRESULT OnWizardBack() override {
    Note("back");
    return back;
  }
  BOOL OnWizardFinish() override {
    Note("finish");
    return allow_finish && CPropertyPage::OnWizardFinish();
  }
  // Told to pages that were created when the sheet is cancelled; a page never shown gets no such
  // call.
  void OnReset() override { Note("reset"); }

 private:
  void Note(const char* what) { log_.push_back(name_ + ":" + what); }
  std::string name_;
  Log& log_;
};

class NamePage : public TestPage {
 public:
  explicit NamePage(Log& log) : TestPage(IDD_WIZARD_NAME, "name", log) {}
  // Shown in the field when the page first appears, since the exchange fills the controls from the
  // members.
  CString name = L"initial";
  int count = 3;

 protected:
  // One function serves both directions: it fills the controls when the page is shown and reads
  // them when it is left. Text that is no integer makes the count's exchange fail.
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, IDC_WIZARD_NAME, name);
    DDX_Text(dx, IDC_WIZARD_COUNT, count);
  }
};

class NotePage : public TestPage {
 public:
  explicit NotePage(Log& log) : TestPage(IDD_WIZARD_MIDDLE, "middle", log) {}
  CString note;

 protected:
  void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, IDC_WIZARD_NOTE, note); }
};

class TestWizard : public Scripted<CPropertySheet> {
 public:
  // The pages are members, already constructed when this body takes their addresses. The order
  // added here gives the indexes used below: name 0, middle 1, optional 2, last 3.
  explicit TestWizard(CWnd* parent = nullptr) : Scripted(L"Test Wizard", parent) {
    SetWizardMode();
    for (CPropertyPage* page : std::initializer_list<CPropertyPage*>{&name, &middle, &optional, &last}) AddPage(page);
  }

  // Must stay declared before the pages, which take a reference to it while they are constructed.
  Log log;
  NamePage name{log};
  NotePage middle{log};
  TestPage optional{IDD_WIZARD_OPTIONAL, "optional", log};
  TestPage last{IDD_WIZARD_LAST, "last", log};

  // The user's actions on the page shown.
  CString Text(int id) const { return gui_test::Text(*GetActivePage(), id); }
  void Type(int id, const WCHAR* text) { gui_test::Type(*GetActivePage(), id, text); }
  // The wizard buttons are children of the sheet, not of the page, hence the lookup on the sheet's
  // own handle.
  HWND Button(UINT id) const { return ::GetDlgItem(m_hWnd, static_cast<int>(id)); }
};

// Both tests are needed, because a button that is out of use may be either hidden or grayed.
bool Shown(HWND window) { return IsWindowVisible(window) && IsWindowEnabled(window); }

TEST(WizardSheet, AWizardShowsItsPagesOnDemandAndExchangesTheirDataOnLeavingAndComingBack) {
  TestWizard wizard;
  CString first_shown;
  // Starts with the value that fails, so a step that never ran cannot pass the check.
  bool middle_made_before_shown = true;
  int index_after_next = -1, index_after_back = -1;
  CString shown_after_back;
  // Run returns when the sheet has closed. Its steps are carried out in turn inside the modal
  // loop, so a press in one step has taken effect by the next.
  const INT_PTR result = wizard.Run({
      [&] {
        first_shown = wizard.Text(IDC_WIZARD_NAME);
        middle_made_before_shown = wizard.middle.m_hWnd != nullptr;
        wizard.Type(IDC_WIZARD_NAME, L"Jörg");
        wizard.Type(IDC_WIZARD_COUNT, L"42");
        wizard.PressButton(PSBTN_NEXT);
      },
      [&] {
        index_after_next = wizard.GetActiveIndex();
        // Code changes a hidden page's member: going back shows it.
        wizard.name.count = 7;
        // Showing the first page again fills its fields from the members, so 7 replaces the 42
        // typed earlier.
        wizard.PressButton(PSBTN_BACK);
      },
      [&] {
        index_after_back = wizard.GetActiveIndex();
        shown_after_back = wizard.Text(IDC_WIZARD_COUNT);
        wizard.PressButton(PSBTN_CANCEL);
      },
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(first_shown, L"initial");
  EXPECT_FALSE(middle_made_before_shown);
  EXPECT_EQ(index_after_next, 1);
  EXPECT_EQ(index_after_back, 0);
  EXPECT_EQ(shown_after_back, L"7");
  // Cancel does not undo the exchange made by Next, so the typed name stays in the member.
  EXPECT_EQ(wizard.name.name, L"Jörg");
  EXPECT_EQ(wizard.m_hWnd, nullptr);
  EXPECT_EQ(wizard.name.m_hWnd, nullptr);
  // Next is asked before the page is left, and the old page is left before the new one is set.
  // Cancel resets the two pages that were created and does not run their "kill".
  const Log expected = {"name:set",    "name:next", "name:kill",  "middle:set",  "middle:back",
                        "middle:kill", "name:set",  "name:reset", "middle:reset"};
  EXPECT_EQ(wizard.log, expected);
}

// Back goes by the order of the pages, not by the path taken: after a jump from 0 to 3 it leads to
// 2. With page 2 refusing to show, Next leads from 1 to 3 and Back from 3 to 1.
TEST(WizardSheet, BackAndNextGoOnStayOrJumpAndPagesThatRefuseActivationAreSkipped) {
  struct Case {
    const char* what;
    void (*set_up)(TestWizard&);
    std::vector<int> presses;
    std::vector<int> indexes;  // the active page after each press
  } cases[] = {
      {"plain walk", [](TestWizard&) {}, {PSBTN_NEXT, PSBTN_NEXT, PSBTN_NEXT, PSBTN_BACK}, {1, 2, 3, 2}},
      {"next stays", [](TestWizard& w) { w.name.next = -1; }, {PSBTN_NEXT}, {0}},
      {"next jumps", [](TestWizard& w) { w.name.next = IDD_WIZARD_LAST; }, {PSBTN_NEXT, PSBTN_BACK}, {3, 2}},
      {"back jumps",
       [](TestWizard& w) { w.last.back = IDD_WIZARD_NAME; },
       {PSBTN_NEXT, PSBTN_NEXT, PSBTN_NEXT, PSBTN_BACK},
       {1, 2, 3, 0}},
      {"back stays", [](TestWizard& w) { w.middle.back = -1; }, {PSBTN_NEXT, PSBTN_BACK}, {1, 1}},
      {"skipped both ways",
       [](TestWizard& w) { w.optional.show = FALSE; },
       {PSBTN_NEXT, PSBTN_NEXT, PSBTN_BACK},
       {1, 3, 1}},
      {"back is off on the first page", [](TestWizard&) {}, {PSBTN_BACK}, {0}},
  };
  for (const Case& c : cases) {
    // Made anew for each case, since `set_up` changes the pages' answers.
    TestWizard wizard;
    c.set_up(wizard);
    std::vector<int> indexes;
    std::vector<LoopScript::Step> steps;
    for (int button : c.presses) {
      // `button` is copied because the loop variable is gone when the step runs.
      steps.push_back([&wizard, button] { wizard.PressButton(button); });
      // Reading the index is a step of its own, after the press has been handled. Four presses
      // thus make nine steps, counting the final Cancel.
      steps.push_back([&] { indexes.push_back(wizard.GetActiveIndex()); });
    }
    steps.push_back([&] { wizard.PressButton(PSBTN_CANCEL); });
    EXPECT_EQ(wizard.Run(steps), IDCANCEL) << c.what;
    EXPECT_EQ(indexes, c.indexes) << c.what;
  }
}

TEST(WizardSheet, AValueRefusedOnLeavingKeepsThePageWithTheFocusOnTheField) {
  TestWizard wizard;
  // Must exist before the run: the refused value opens a modal message box that would otherwise
  // wait for a user.
  MessageBoxAnswer answer(IDOK);
  int index_after_next = -1;
  HWND focus = nullptr, field = nullptr;
  const INT_PTR result = wizard.Run({
      [&] {
        // The trailing letter makes the integer exchange fail, so Next must leave the wizard on
        // page 0.
        wizard.Type(IDC_WIZARD_COUNT, L"12a");
        wizard.PressButton(PSBTN_NEXT);
      },
      [&] {
        index_after_next = wizard.GetActiveIndex();
        focus = GetFocus();
        field = wizard.name.GetDlgItem(IDC_WIZARD_COUNT)->m_hWnd;
        wizard.PressButton(PSBTN_CANCEL);
      },
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(index_after_next, 0);
  EXPECT_EQ(focus, field);
  ASSERT_EQ(answer.boxes().size(), 1u);
  EXPECT_EQ(answer.boxes()[0].text, L"Please enter an integer.");
  // The refused text has not reached the member, which keeps its starting value.
  EXPECT_EQ(wizard.name.count, 3);
}

TEST(WizardSheet, APageCanRefuseFinishAndAnAcceptedFinishEndsTheRunWithItsId) {
  TestWizard wizard;
  bool open_after_refusal = false;
  wizard.last.allow_finish = FALSE;
  const INT_PTR result = wizard.Run({
      [&] { wizard.PressButton(PSBTN_NEXT); },
      [&] {
        wizard.Type(IDC_WIZARD_NOTE, L"kept at Finish");
        // Jumps from page 1 over the optional page, so the last page comes up after two presses of
        // Next.
        wizard.middle.next = IDD_WIZARD_LAST;
        wizard.PressButton(PSBTN_NEXT);
      },
      [&] { wizard.PressButton(PSBTN_FINISH); },
      [&] {
        // Checked in the step after the refused Finish, when a wrongly accepted one would already
        // have closed the sheet.
        open_after_refusal = wizard.IsWindowVisible() && wizard.GetActiveIndex() == 3;
        wizard.last.allow_finish = TRUE;
        wizard.PressButton(PSBTN_FINISH);
      },
  });
  EXPECT_TRUE(open_after_refusal);
  // Nobody calls EndDialog here, so the run's result is the Finish button's own id.
  EXPECT_EQ(result, static_cast<INT_PTR>(ID_WIZFINISH));
  EXPECT_EQ(wizard.middle.note, L"kept at Finish");
  // The page is asked at both presses, the refused one and the accepted one.
  EXPECT_EQ(std::count(wizard.log.begin(), wizard.log.end(), "last:finish"), 2);
}

// A wizard whose sheet handles Finish itself: its check can send the user back to a page, or it ends the run.
class CheckedWizard : public TestWizard {
 public:
  int finish_commands = 0;

 protected:
  // Handling the command in the sheet's map replaces the usual path, so OnWizardFinish of the last
  // page is not called.
  void OnFinish() {
    ++finish_commands;
    // The name page's window exists: it was shown first.
    if (!name.UpdateData(TRUE) || name.name.IsEmpty()) {
      // Returning without EndDialog keeps the wizard running, now on the page with the missing
      // name.
      SetActivePage(&name);
      return;
    }
    // Makes the run return IDOK instead of ID_WIZFINISH.
    EndDialog(IDOK);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CheckedWizard, TestWizard)
  ON_COMMAND(ID_WIZFINISH, OnFinish)
END_MESSAGE_MAP()

TEST(WizardSheet, TheSheetCanTakeFinishAsItsOwnCommandFromAClickOrAPressedButton) {
  CheckedWizard wizard;
  int index_after_failed_check = -1;
  bool open_after_failed_check = false;
  const INT_PTR result = wizard.Run({
      [&] {
        wizard.Type(IDC_WIZARD_NAME, L"");
        // Stays set for the whole run, so the second press of Next also goes straight to the last
        // page.
        wizard.name.next = IDD_WIZARD_LAST;
        wizard.PressButton(PSBTN_NEXT);
      },
      // As the user clicks it.
      [&] { SendMessageW(wizard.Button(ID_WIZFINISH), BM_CLICK, 0, 0); },
      [&] {
        index_after_failed_check = wizard.GetActiveIndex();
        open_after_failed_check = wizard.IsWindowVisible();
        wizard.Type(IDC_WIZARD_NAME, L"Ann");
        wizard.PressButton(PSBTN_NEXT);
      },
      [&] { wizard.PressButton(PSBTN_FINISH); },
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(wizard.finish_commands, 2);
  EXPECT_EQ(index_after_failed_check, 0);
  EXPECT_TRUE(open_after_failed_check);
  EXPECT_EQ(wizard.name.name, L"Ann");
  EXPECT_EQ(std::count(wizard.log.begin(), wizard.log.end(), "last:finish"), 0) << "the page is not asked";
}

// A wizard that lays out and captions its buttons in its OnInitDialog, after the system made them, and opens on
// its second page. It answers the help command, so the sheet has a visible Help button to take the place of.
class ArrangedWizard : public TestWizard {
 public:
  // The places before any move, in the sheet's client coordinates, for the test to compare with
  // what it sees later.
  CRect help_before, cancel_before, next_before;
  bool help_shown_before = false;
  BOOL base_result = FALSE;

  BOOL OnInitDialog() override {
    // Must come first, as the code below needs the buttons in the places the system gave them.
    base_result = CPropertySheet::OnInitDialog();
    CWnd* help = GetDlgItem(IDHELP);
    CWnd* cancel = GetDlgItem(IDCANCEL);
    CWnd* next = GetDlgItem(ID_WIZNEXT);
    CWnd* finish = GetDlgItem(ID_WIZFINISH);
    CWnd* back = GetDlgItem(ID_WIZBACK);
    // Leaves `help_shown_before` false, which the test reports.
    if (!help || !cancel || !next || !finish || !back) return base_result;
    // The style bit is read because IsWindowVisible would say no while the parent sheet is still
    // hidden.
    help_shown_before = (help->GetStyle() & WS_VISIBLE) != 0;  // the sheet itself shows after this
    help->GetWindowRect(&help_before);
    // GetWindowRect answers in screen coordinates, while MoveWindow on a child expects those of
    // its parent's client area.
    ScreenToClient(&help_before);
    help->ShowWindow(SW_HIDE);
    cancel->GetWindowRect(&cancel_before);
    ScreenToClient(&cancel_before);
    cancel->MoveWindow(&help_before);
    cancel->SetWindowText(L"Abbrechen");
    // Next's place is saved before it moves, because Back takes it afterwards. The chain is Cancel
    // to Help's place, Next to Cancel's, Back to Next's.
    next->GetWindowRect(&next_before);
    ScreenToClient(&next_before);
    next->MoveWindow(&cancel_before);
    next->SetWindowText(L"Weiter");
    // Finish shares Next's new place, since the sheet shows one or the other.
    finish->MoveWindow(&cancel_before);
    finish->SetWindowText(L"OK");
    back->MoveWindow(&next_before);
    back->SetWindowText(L"Zurück");
    SetActivePage(1);
    return base_result;
  }

 protected:
  // Does nothing; its map entry alone makes the sheet offer the Help button.
  void OnHelp() {}
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ArrangedWizard, TestWizard)
  ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

CRect ClientRectOf(HWND parent, HWND child) {
  CRect rect;
  GetWindowRect(child, &rect);
  // A null source window means screen coordinates; the rectangle is converted as its two corner
  // points.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

TEST(WizardSheet, TheWizardButtonsAreFoundByTheirIdsAndCanBeMovedHiddenAndRecaptioned) {
  ArrangedWizard wizard;
  struct Seen {
    int index = -1;
    // The starting values are the opposite of what the second page should show, so a look that
    // never ran fails the test.
    bool help_shown = true, back = false, next = false, finish = true;
    CRect cancel, next_rect, finish_rect, back_rect;
    CString cancel_text, next_text, finish_text, back_text;
  } middle, last, first;
  auto look = [&wizard](Seen& seen) {
    seen.index = wizard.GetActiveIndex();
    seen.help_shown = IsWindowVisible(wizard.Button(IDHELP));
    seen.back = Shown(wizard.Button(ID_WIZBACK));
    seen.next = Shown(wizard.Button(ID_WIZNEXT));
    seen.finish = Shown(wizard.Button(ID_WIZFINISH));
    seen.cancel = ClientRectOf(wizard.m_hWnd, wizard.Button(IDCANCEL));
    seen.next_rect = ClientRectOf(wizard.m_hWnd, wizard.Button(ID_WIZNEXT));
    seen.finish_rect = ClientRectOf(wizard.m_hWnd, wizard.Button(ID_WIZFINISH));
    seen.back_rect = ClientRectOf(wizard.m_hWnd, wizard.Button(ID_WIZBACK));
    // The casts give the four pairs one type, which the braced list needs.
    for (auto [id, text] :
         {std::pair{IDCANCEL, &seen.cancel_text}, std::pair{int(ID_WIZNEXT), &seen.next_text},
          std::pair{int(ID_WIZFINISH), &seen.finish_text}, std::pair{int(ID_WIZBACK), &seen.back_text}}) {
      wizard.GetDlgItemText(id, *text);
    }
  };
  gui_test::Image painted;
  const INT_PTR result = wizard.Run({
      [&] {
        look(middle);
        // Painted during the run, while the window exists, and compared after it.
        painted = gui_test::PaintWindow(wizard.m_hWnd);
        wizard.PressButton(PSBTN_NEXT);
      },
      [&] { wizard.PressButton(PSBTN_NEXT); },
      [&] {
        look(last);
        wizard.SetActivePage(0);
      },
      [&] {
        look(first);
        // Escape, as the user gives it in a field of the page.
        HWND field = wizard.name.GetDlgItem(IDC_WIZARD_NAME)->m_hWnd;
        // The key is posted, not sent, so that it passes through the sheet's message loop, where
        // Escape is turned into Cancel.
        SetFocus(field);
        PostMessageW(field, WM_KEYDOWN, VK_ESCAPE, 0);
      },
  });
  ASSERT_TRUE(wizard.help_shown_before) << "a sheet that answers ID_HELP has a Help button";
  EXPECT_EQ(middle.index, 1);
  EXPECT_FALSE(middle.help_shown);
  EXPECT_EQ(middle.cancel, wizard.help_before);
  EXPECT_EQ(middle.next_rect, wizard.cancel_before);
  EXPECT_EQ(middle.finish_rect, wizard.cancel_before);
  EXPECT_EQ(middle.back_rect, wizard.next_before);
  EXPECT_EQ(middle.cancel_text, L"Abbrechen");
  EXPECT_EQ(middle.next_text, L"Weiter");
  EXPECT_EQ(middle.finish_text, L"OK");
  EXPECT_EQ(middle.back_text, L"Zurück");
  // The system's button states for the place of the page.
  EXPECT_TRUE(middle.back && middle.next && !middle.finish);
  EXPECT_EQ(last.index, 3);
  // Finish has taken over from Next on the last page, in the place they share.
  EXPECT_TRUE(last.back && !last.next && last.finish);
  EXPECT_EQ(first.index, 0);
  EXPECT_TRUE(!first.back && first.next && !first.finish);
  EXPECT_EQ(result, IDCANCEL) << "Escape cancels the wizard";
  EXPECT_TRUE(gui_test::MatchesGoldenImage(painted, "arranged_wizard", gui_test::kDialogTolerance));
}

TEST(WizardSheet, EnterPressesNextTheCloseBoxCancelsAndTheOwnerIsDisabledForTheRun) {
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, L"owner", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), nullptr, 0));
  TestWizard wizard(&owner);
  bool owner_enabled_during_run = true, help_shown = true;
  int index_after_enter = -1;
  const INT_PTR result = wizard.Run({
      [&] {
        owner_enabled_during_run = owner.IsWindowEnabled();
        help_shown = IsWindowVisible(wizard.Button(IDHELP));
        HWND field = wizard.name.GetDlgItem(IDC_WIZARD_NAME)->m_hWnd;
        SetFocus(field);
        // Enter in a page's field goes through the loop to the default button, which is Next on
        // the first page.
        PostMessageW(field, WM_KEYDOWN, VK_RETURN, 0);
      },
      [&] {
        index_after_enter = wizard.GetActiveIndex();
        // Posted, so that the step returns before the sheet starts to close.
        wizard.PostMessage(WM_CLOSE);  // the caption's close box
      },
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_FALSE(owner_enabled_during_run);
  EXPECT_FALSE(help_shown) << "nothing answers ID_HELP";
  EXPECT_TRUE(owner.IsWindowEnabled());
  EXPECT_EQ(index_after_enter, 1);
  owner.DestroyWindow();
}

TEST(WizardSheet, ATabbedSheetEndsWithOkAfterItsPageTookItsControls) {
  Log log;
  NamePage page(log);
  CPropertySheet sheet(L"Tabs");
  sheet.AddPage(&page);
  // A plain sheet has no Run, so the script is set up by hand before DoModal starts the loop. The
  // second argument ends a sheet that stays open, with a result that fails the check below.
  LoopScript script({[&] { page.SetDlgItemText(IDC_WIZARD_NAME, L"tabbed"); },
                     [&] { sheet.PressButton(PSBTN_OK); }},
                    [&] { sheet.EndDialog(kStuck); });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(page.name, L"tabbed");
}

TEST(WizardSheet, ASheetWithoutPagesOrWithAMissingTemplateFailsCleanly) {
  CPropertySheet empty(L"Empty");
  EXPECT_EQ(empty.DoModal(), -1);

  Log log;
  // No page template has this number.
  TestPage missing(9999, "missing", log);
  CPropertySheet sheet(L"Missing");
  sheet.AddPage(&missing);
  LoopScript script({[&] { sheet.PressButton(PSBTN_CANCEL); }}, [&] { sheet.EndDialog(kStuck); });
  const INT_PTR result = sheet.DoModal();
  // Both outcomes are accepted: the sheet may refuse to open, or open and be cancelled by the
  // script. In either case no window may remain.
  EXPECT_TRUE(result == -1 || result == IDCANCEL) << result;
  EXPECT_EQ(sheet.m_hWnd, nullptr);
}

}  // namespace
