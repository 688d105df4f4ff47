// The wizards' shared frame under Wine: the buttons moved into their neighbours' places and captioned from the
// wizard's section, the buttons each page's place sets, members shown again on coming back, Finish as the sheet's
// command, the two shared fonts, and each page's start from its own language section.
#include "tests/gui/dialogs/wizard_frame_test.h"
#include "tests/gui/support/dialog_input.h"
#include "tests/gui/support/gtest_winelib.h"
#include "tests/gui/support/loop_script.h"
#include "tests/gui/support/test_files.h"

#include "platform/ui/data_exchange.h"
#include "torvane/core/program/localisation.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/store/data_folder.h"
#include "torvane/core/store/ini_access.h"
#include "torvane/dialogs/wizard_frame.h"
#include "torvane/resource/resource.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs a three-page wizard built on the shared frame and records what its windows show after each
// move. The pages differ on purpose: the first exchanges a member with a control, the middle one
// gives its title font through the third id, and the last is the plain page class. The fixture
// gives each test its own data home and can install a language file, which has to happen before a
// wizard runs. Steps copy texts, places and fonts into locals while the windows exist, and the
// checks follow after the run.
class FirstPage : public CWizardPage {
 public:
  FirstPage() : CWizardPage(IDD_FRAME_FIRST, "FramePageFirst", WizardPlace::kFirst) {}
  CString name = L"member";

 protected:
  // Moves the name between member and control in whichever direction the exchange object asks for;
  // this is how a changed member gets to the screen when the page is shown again.
  void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, IDC_FRAME_NAME, name); }
  BOOL OnInitDialog() override {
    // The frame's start has to come first, so that the text set below is the one the page opens
    // with.
    CWizardPage::OnInitDialog();
    // The third id is 0 although this page has a label whose id is 0. The font test checks that
    // the label keeps the body font.
    SetWizardTitleFont(IDC_FRAME_STEP, IDC_FRAME_MISSING, 0, this);
    // The page's own start shows something else than the member: only later activations show the member again.
    SetDlgItemText(IDC_FRAME_NAME, L"from the page's start");
    return TRUE;
  }
};

class MiddlePage : public CWizardPage {
 public:
  MiddlePage() : CWizardPage(IDD_FRAME_MIDDLE, "FramePageMiddle", WizardPlace::kMiddle) {}

 protected:
  BOOL OnInitDialog() override {
    CWizardPage::OnInitDialog();
    // Here the title font is given through the third id, the way the first page does not use.
    SetWizardTitleFont(IDC_FRAME_MISSING, IDC_FRAME_MISSING, IDC_FRAME_NOTE_LABEL, this);
    return TRUE;
  }
};

class FrameWizard : public Scripted<CWizardSheet> {
 public:
  // The first text is the caption and also the key looked up in the section named second, as in
  // Frame Test=Rahmentest.
  FrameWizard() : Scripted(L"Frame Test", "FrameWizard") {
    // The order of adding gives the indexes 0, 1 and 2 that the tests pass to SetActivePage and
    // read back.
    AddPage(&first);
    AddPage(&middle);
    AddPage(&last);
  }

  FirstPage first;
  MiddlePage middle;
  CWizardPage last{IDD_FRAME_LAST, "FramePageLast", WizardPlace::kLast};
  int finish_calls = 0;
  // Starts out refusing; a test sets it in the middle of a run to let the next Finish through.
  bool finish_passes = false;

  HWND Button(int id) const { return ::GetDlgItem(m_hWnd, id); }

 protected:
  // A check that fails sends the user back to the first page.
  bool FinishWizard() override {
    // Counted before the decision, so refused attempts are included.
    ++finish_calls;
    if (!finish_passes) SetActivePage(0);
    return finish_passes;
  }
};

// The same pages in the system's wizard as it comes, to know where it puts its buttons.
class PlainWizard : public CPropertySheet {
 public:
  PlainWizard() : CPropertySheet(L"Frame Test") {
    SetWizardMode();
    // The system wizard has to show Help as well, since the place of that button is where the
    // frame's Cancel is expected.
    m_psh.dwFlags |= PSH_HASHELP;
    AddPage(&first);
    AddPage(&middle);
    AddPage(&last);
  }
  CPropertyPage first{IDD_FRAME_FIRST}, middle{IDD_FRAME_MIDDLE}, last{IDD_FRAME_LAST};
};

CRect PlaceOf(HWND sheet, int id) {
  // The rectangle is converted from screen to sheet coordinates, so that buttons of two sheets can
  // be compared wherever the sheets stand on the screen. The mapping takes the rectangle as two
  // points, hence the count of 2.
  CRect rect;
  HWND button = ::GetDlgItem(sheet, id);
  ::GetWindowRect(button, &rect);
  ::MapWindowPoints(nullptr, sheet, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

CString TextOf(HWND window) {
  CString text;
  CWnd::FromHandle(window)->GetWindowText(text);
  return text;
}

// Both conditions are needed: a hidden button may still be enabled, and a visible one may be
// greyed.
bool Usable(HWND window) { return ::IsWindowVisible(window) && ::IsWindowEnabled(window); }

HFONT FontOf(HWND window) { return reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0)); }

class WizardFrame : public testing::Test {
 protected:
  void SetUp() override {
    home = std::make_unique<gui_test::TempFolder>("torvane-wizard-frame");
    // Must precede the preparing of the folders, which would otherwise be created under the data
    // home set before.
    gui_test::UseDataHome(home->path());
    ASSERT_TRUE(torvane::PrepareDataFolder("Torvane"));
    ASSERT_TRUE(torvane::PrepareDataSubFolders());
  }
  void TearDown() override {
    // The language file lies in the program's folder and not in the temporary home, so it has to
    // be removed separately. The name is empty when the test installed none.
    if (!language.empty()) gui_test::RemoveTree(language);
    torvane::ForgetCurrentLanguage();
  }
  // Makes the text the current language file.
  void UseLanguage(const std::string& text) {
    // The same file name is used on each call, so a later language replaces the earlier one and a
    // single removal at the end is enough.
    language = torvane::ProgramPath("FrameTest.ini", "language");
    ASSERT_TRUE(gui_test::WriteFile(language, text));
    torvane::WriteIniString("System", "Language", "FrameTest", torvane::DataPath(".ini"));
    // The setting has just changed, so a language remembered from before has to be dropped for the
    // next lookup to read the new file.
    torvane::ForgetCurrentLanguage();
  }
  std::unique_ptr<gui_test::TempFolder> home;
  std::string language;
};

struct Captions {
  const char* language;  // the file's text; empty: no language file
  const WCHAR* caption;
  const WCHAR* back;
  const WCHAR* next;
  const WCHAR* finish;
  const WCHAR* cancel;
};

TEST_F(WizardFrame, TheButtonsTakeTheirNeighboursPlacesWithTheSectionsCaptions) {
  PlainWizard plain;
  CRect help_place, cancel_place, next_place;
  {
    // Set up before DoModal, which returns only when the dialog ends; the steps run from its
    // message loop. The second function ends the dialog with a value of its own if the script gets
    // stuck.
    LoopScript script({[&] {
                        help_place = PlaceOf(plain.m_hWnd, IDHELP);
                        cancel_place = PlaceOf(plain.m_hWnd, IDCANCEL);
                        next_place = PlaceOf(plain.m_hWnd, ID_WIZNEXT);
                        plain.EndDialog(IDCANCEL);
                      }},
                      [&] { plain.EndDialog(kStuck); });
    ASSERT_EQ(plain.DoModal(), IDCANCEL);
  }
  // Establishes the system's order from left to right: Next, Cancel, Help. The expectations on
  // places below rest on these three being apart.
  ASSERT_LT(next_place.right, cancel_place.left);
  ASSERT_LT(cancel_place.right, help_place.left);

  // The case without a language file comes first, because an installed file stays for the cases
  // after it. The Next in the page's section must not reach the button. The literal is split after
  // the u umlaut because the following c would be read as another hex digit.
  const std::vector<Captions> cases = {
      {"", L"Frame Test", L"Back", L"Next", L"OK", L"Cancel"},
      {"[FrameWizard]\r\nFrame Test=Rahmentest\r\nBack=Zur\xc3\xbc" "ck\r\nNext=Weiter\r\nOK=Fertig\r\n"
       "Cancel=Abbrechen\r\n[FramePageFirst]\r\nNext=Wrong section\r\n",
       L"Rahmentest", L"Zurück", L"Weiter", L"Fertig", L"Abbrechen"},
  };
  for (const Captions& c : cases) {
    if (*c.language) UseLanguage(c.language);
    FrameWizard wizard;
    CString caption, back, next, finish, cancel;
    CRect back_at, next_at, finish_at, cancel_at;
    bool help_hidden = false;
    CString finish_on_last, html;
    const INT_PTR result = wizard.Run({
        [&] {
          html = wizard.first.m_ctrlHtmlText.HtmlText();
          caption = wizard.GetWindowText();
          back = TextOf(wizard.Button(ID_WIZBACK));
          next = TextOf(wizard.Button(ID_WIZNEXT));
          finish = TextOf(wizard.Button(ID_WIZFINISH));
          cancel = TextOf(wizard.Button(IDCANCEL));
          back_at = PlaceOf(wizard.m_hWnd, ID_WIZBACK);
          next_at = PlaceOf(wizard.m_hWnd, ID_WIZNEXT);
          finish_at = PlaceOf(wizard.m_hWnd, ID_WIZFINISH);
          cancel_at = PlaceOf(wizard.m_hWnd, IDCANCEL);
          help_hidden = !::IsWindowVisible(wizard.Button(IDHELP));
          // Moves to the last page for the next step; all places and captions above are those of
          // the first page.
          wizard.SetActivePage(2);
        },
        [&] {
          // The system shows Finish on the last page; it keeps the caption it was given.
          finish_on_last = TextOf(wizard.Button(ID_WIZFINISH));
          gui_test::Press(wizard, IDCANCEL);
        },
    });
    EXPECT_EQ(result, IDCANCEL) << c.language;
    EXPECT_EQ(wizard.finish_calls, 0) << "Cancel does nothing more";
    EXPECT_EQ(caption, CString(c.caption));
    EXPECT_EQ(back, CString(c.back));
    EXPECT_EQ(next, CString(c.next));
    EXPECT_EQ(finish, CString(c.finish));
    EXPECT_EQ(finish_on_last, CString(c.finish));
    EXPECT_EQ(cancel, CString(c.cancel));
    EXPECT_TRUE(help_hidden);
    // With Help hidden, each button moves one place to the right: Cancel to Help's, Next to
    // Cancel's and Back to Next's.
    EXPECT_EQ(cancel_at, help_place);
    EXPECT_EQ(next_at, cancel_place);
    // Finish shares its place with Next, which works because the last page shows Finish where the
    // others show Next.
    EXPECT_EQ(finish_at, cancel_place);
    EXPECT_EQ(back_at, next_place);
    EXPECT_EQ(html, CString(L"template text")) << "no text in the language file: the template's stays";
  }
}

// The system captions a wizard with the title of each page it shows: every page, going forward and back, shows the
// caption in the wizard's language, the page's own caption where it has one and the sheet's where it has none. The
// same sheet run again follows the language of that run.
TEST_F(WizardFrame, EveryPageShowsItsCaptionInTheWizardsLanguage) {
  struct Run {
    const char* language;  // the file's text; empty: no language file
    // One caption for each page shown on the way 0, 1, 2, 1, 0, so the third entry belongs to the
    // last page, which has a caption of its own.
    std::vector<CString> captions;
  };
  const std::vector<Run> runs = {
      {"", {L"Frame Test", L"Frame Test", L"Last Step", L"Frame Test", L"Frame Test"}},
      {"[FrameWizard]\r\nFrame Test=Rahmentest\r\nLast Step=Letzter Schritt\r\n"
       "[FramePageLast]\r\nLast Step=Wrong section\r\n",
       {L"Rahmentest", L"Rahmentest", L"Letzter Schritt", L"Rahmentest", L"Rahmentest"}},
      {"[FrameWizard]\r\nFrame Test=Essai du cadre\r\nLast Step=Derni\xc3\xa8re \xc3\xa9tape\r\n",
       {L"Essai du cadre", L"Essai du cadre", L"Dernière étape", L"Essai du cadre", L"Essai du cadre"}},
  };
  // One sheet for all runs. The third run finds its captions only if they are looked up by the
  // original texts: after the second run the sheet reads Rahmentest, which is no key in the French
  // section.
  FrameWizard wizard;
  for (const Run& run : runs) {
    if (*run.language) UseLanguage(run.language);
    std::vector<CString> captions;
    std::vector<int> pages;
    const auto look_then = [&](int button) {
      // The button is captured by value because the parameter is gone when the step runs; the
      // other names refer to locals that outlive the run.
      return [&, button] {
        // Caption and page are recorded before the button is pressed, so each entry describes the
        // page the previous move led to.
        captions.push_back(wizard.GetWindowText());
        pages.push_back(wizard.GetActiveIndex());
        wizard.PressButton(button);
      };
    };
    const INT_PTR result = wizard.Run({look_then(PSBTN_NEXT), look_then(PSBTN_NEXT), look_then(PSBTN_BACK),
                                       look_then(PSBTN_BACK), look_then(PSBTN_CANCEL)});
    EXPECT_EQ(result, IDCANCEL) << run.language;
    EXPECT_EQ(pages, (std::vector<int>{0, 1, 2, 1, 0}));
    EXPECT_EQ(captions, run.captions) << run.language;
  }
}

// What the user sees after each move: the page, whether Back and Next can be pressed, whether Finish shows.
struct Buttons {
  int page;
  bool back, next, finish;
  bool operator==(const Buttons&) const = default;
};

void PrintTo(const Buttons& b, std::ostream* out) {
  *out << "{page " << b.page << ", back " << b.back << ", next " << b.next << ", finish " << b.finish << "}";
}

TEST_F(WizardFrame, EachPlaceSetsItsButtonsAndComingBackShowsTheMembersAsTheyAreNow) {
  FrameWizard wizard;
  std::vector<Buttons> seen;
  // Back and Next have to be visible and enabled to count, while for Finish being visible is
  // enough.
  const auto look = [&] {
    seen.push_back({wizard.GetActiveIndex(), Usable(wizard.Button(ID_WIZBACK)), Usable(wizard.Button(ID_WIZNEXT)),
                    ::IsWindowVisible(wizard.Button(ID_WIZFINISH)) != FALSE});
  };
  CString first_shown, shown_again;
  // No page has the index -1, so a step that was skipped cannot be taken for a return to page 0.
  int page_after_refused_finish = -1;
  bool open_after_refused_finish = false;
  const INT_PTR result = wizard.Run({
      [&] {
        look();
        first_shown = wizard.first.GetDlgItem(IDC_FRAME_NAME)->GetWindowText();
        wizard.PressButton(PSBTN_NEXT);
      },
      [&] {
        look();
        // Changed while the middle page is showing. The first page must pick this up on its next
        // activation, not write its old control text back over it.
        wizard.first.name = L"changed while hidden";
        wizard.PressButton(PSBTN_NEXT);
      },
      [&] {
        look();
        wizard.PressButton(PSBTN_BACK);
      },
      [&] {
        look();
        wizard.PressButton(PSBTN_BACK);
      },
      [&] {
        look();
        shown_again = wizard.first.GetDlgItem(IDC_FRAME_NAME)->GetWindowText();
        // Jumps straight to the last page so that Finish can be pressed; the path through Next has
        // been covered above.
        wizard.SetActivePage(2);
      },
      [&] { wizard.PressButton(PSBTN_FINISH); },
      [&] {
        page_after_refused_finish = wizard.GetActiveIndex();
        open_after_refused_finish = wizard.IsWindowVisible() != FALSE;
        // From here on the check passes. The refusal led back to page 0, so the last page has to
        // be activated again before the second Finish.
        wizard.finish_passes = true;
        wizard.SetActivePage(2);
      },
      [&] { wizard.PressButton(PSBTN_FINISH); },
  });
  EXPECT_EQ(result, IDOK);
  // One row for each look: forward over pages 0, 1 and 2, then back over 1 and 0. The rows for the
  // same page must agree whichever way it was reached.
  const std::vector<Buttons> want = {
      {0, false, true, false}, {1, true, true, false}, {2, true, false, true},
      {1, true, true, false},  {0, false, true, false},
  };
  EXPECT_EQ(seen, want);
  EXPECT_EQ(first_shown, CString(L"from the page's start"));
  EXPECT_EQ(shown_again, CString(L"changed while hidden"));
  // One refused and one accepted attempt; both went through FinishWizard.
  EXPECT_EQ(wizard.finish_calls, 2);
  EXPECT_EQ(page_after_refused_finish, 0) << "the failing check's page";
  EXPECT_TRUE(open_after_refused_finish);
}

struct FontSeen {
  HFONT name_label = nullptr;  // a control of id 0
  HFONT name_field = nullptr;
  HFONT step = nullptr;        // given the title font
  HFONT note_label = nullptr;  // the third id of a call
  HFONT note_field = nullptr;
};

// Needs the windows of the first and the middle page. A property sheet creates a page when it is
// first shown, so the caller has to have moved on to the middle page.
FontSeen LookAtFonts(FrameWizard& wizard) {
  FontSeen seen;
  seen.name_label = FontOf(::GetDlgItem(wizard.first.m_hWnd, 0));
  seen.name_field = FontOf(::GetDlgItem(wizard.first.m_hWnd, IDC_FRAME_NAME));
  seen.step = FontOf(::GetDlgItem(wizard.first.m_hWnd, IDC_FRAME_STEP));
  seen.note_label = FontOf(::GetDlgItem(wizard.middle.m_hWnd, IDC_FRAME_NOTE_LABEL));
  seen.note_field = FontOf(::GetDlgItem(wizard.middle.m_hWnd, IDC_FRAME_NOTE));
  return seen;
}

LOGFONTW Described(HFONT font) {
  LOGFONTW description{};
  ::GetObjectW(font, sizeof description, &description);
  return description;
}

TEST_F(WizardFrame, ThePagesShareOneBodyFontAndOneTitleFontForTheWholeRun) {
  std::vector<FontSeen> runs;
  // Each pass builds a new sheet. Equal handles in both passes show that the fonts belong to no
  // single sheet.
  for (int run = 0; run < 2; ++run) {
    FrameWizard wizard;
    FontSeen seen;
    const INT_PTR result = wizard.Run({
        [&] { wizard.PressButton(PSBTN_NEXT); },
        [&] {
          seen = LookAtFonts(wizard);
          gui_test::Press(wizard, IDCANCEL);
        },
    });
    EXPECT_EQ(result, IDCANCEL);
    runs.push_back(seen);
  }
  const HFONT body = WizardPageFont();
  const HFONT title = WizardTitleFont();
  // A control without a font of its own reports a null handle, so the comparisons below would
  // prove nothing if the shared fonts were null.
  ASSERT_NE(body, nullptr);
  ASSERT_NE(title, nullptr);
  for (const FontSeen& seen : runs) {
    EXPECT_EQ(seen.name_label, body) << "a third id of 0 names no control";
    EXPECT_EQ(seen.name_field, body);
    EXPECT_EQ(seen.note_field, body);
    EXPECT_EQ(seen.step, title);
    EXPECT_EQ(seen.note_label, title);
  }
  SetWizardTitleFont(IDC_FRAME_STEP, IDC_FRAME_STEP, IDC_FRAME_STEP, nullptr);  // no page: nothing to do

  const LOGFONTW body_font = Described(body);
  EXPECT_EQ(CString(body_font.lfFaceName), CString(L"Microsoft Sans Serif"));
  // A positive height is measured over the whole character cell; a negative one would leave out
  // the internal leading and give a different size.
  EXPECT_EQ(body_font.lfHeight, 14);
  EXPECT_EQ(body_font.lfWeight, FW_NORMAL);
  EXPECT_EQ(body_font.lfPitchAndFamily, FF_SWISS | DEFAULT_PITCH);
  const LOGFONTW title_font = Described(title);
  EXPECT_EQ(CString(title_font.lfFaceName), CString(L"Tahoma"));
  EXPECT_EQ(title_font.lfHeight, 13);
  EXPECT_EQ(title_font.lfWeight, FW_BOLD);
  EXPECT_FALSE(title_font.lfItalic || title_font.lfUnderline || title_font.lfStrikeOut);
}

TEST_F(WizardFrame, EachPageStartsFromItsOwnSection) {
  // The count entry tells how many numbered entries follow: a count of 2 with 001 and 002 becomes
  // two lines, each ended by a line break. Your Name stands in the sheet's section as well, to
  // show that the page does not take it from there.
  UseLanguage(
      "[FramePageFirst]\r\nYour Name=Ihr Name\r\nVistaBarCnt=1\r\nVistaBar001=Erster Schritt\r\nHtmlTipsCnt=1\r\n"
      "HtmlTips001=<b>Willkommen</b>\r\n"
      "[FramePageMiddle]\r\nNote=Notiz\r\nVistaBarCnt=2\r\nVistaBar001=Zweiter\r\nVistaBar002=Schritt\r\n"
      "[FrameWizard]\r\nYour Name=Wrong section\r\n");
  FrameWizard wizard;
  CString name_label, html, first_lines, note_label, middle_lines, last_lines;
  const INT_PTR result = wizard.Run({
      [&] { wizard.PressButton(PSBTN_NEXT); },
      [&] { wizard.PressButton(PSBTN_NEXT); },
      [&] {
        // Read on the third page, when all three pages have been shown and have run their start.
        name_label = TextOf(::GetDlgItem(wizard.first.m_hWnd, 0));
        html = wizard.first.m_ctrlHtmlText.HtmlText();
        first_lines = wizard.first.m_ctrlHeaderBar.LinesText();
        note_label = TextOf(::GetDlgItem(wizard.middle.m_hWnd, IDC_FRAME_NOTE_LABEL));
        middle_lines = wizard.middle.m_ctrlHeaderBar.LinesText();
        last_lines = wizard.last.m_ctrlHeaderBar.LinesText();
        gui_test::Press(wizard, IDCANCEL);
      },
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(name_label, CString(L"Ihr Name"));
  EXPECT_EQ(html, CString(L"<b>Willkommen</b>"));
  EXPECT_EQ(first_lines, CString(L"Erster Schritt\n"));
  EXPECT_EQ(note_label, CString(L"Notiz"));
  EXPECT_EQ(middle_lines, CString(L"Zweiter\nSchritt\n"));
  EXPECT_EQ(last_lines, CString(L"\n\n")) << "a section without lines: two empty ones";
}

}  // namespace
