// The HTML body's dialogs under Wine, run modally with scripted user actions: the colour the background dialog
// returns, what the import dialog accepts, that an empty paste still ends with OK, and when the link dialog lets
// the user confirm.
#include "tests/gui/support/gtest_winelib.h"

#include "tests/gui/compose_html/compose_fixture.h"
#include "tests/gui/support/dialog_input.h"
#include "tests/gui/support/loop_script.h"
#include "tests/support/pop3_mailbox_builder.h"
#include "torvane/compose/html/html_editor_dialogs.h"
#include "torvane/compose/html/insert_scribe_dialog.h"
#include "torvane/core/program/localisation.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/store/pop3_mailbox_file.h"
#include "torvane/resource/compose_html_ids.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using gui_test::Press;
using gui_test::Text;
using gui_test::Type;

// Runs the dialogs modally while a list of scripted steps plays the user, then checks the code the
// dialog ended with and the members it filled. What exists just while the window is open, such as
// control texts or whether OK is enabled, is copied to locals inside a step and checked after the
// run. Where a first press of OK must be refused, a second step follows: it can run because the
// dialog is still open, and it corrects the input. The small derived classes make EndDialog
// public, which the language tests use to close a dialog without going through OK or Cancel.
class Background : public CDlgHtmBackground {
 public:
  using CDlgHtmBackground::EndDialog;
};

TEST(HtmlBackgroundDialog, TypedComponentsBecomeTheColourEachCutToAByte) {
  struct Case {
    const WCHAR *red, *green, *blue;
    COLORREF expected;
  };
  // Each component keeps its low eight bits: 300 is 256 + 44 and becomes 44, 511 becomes 255, and
  // 256 becomes 0. The second row is within range and passes unchanged.
  const Case cases[] = {
      {L"300", L"0", L"0", RGB(44, 0, 0)},
      {L"255", L"128", L"1", RGB(255, 128, 1)},
      {L"0", L"511", L"256", RGB(0, 255, 0)},
  };
  for (const auto& c : cases) {
    Background dialog;
    // The starting colour differs from the expected one in all three components in each case, so a
    // typed field that is not taken over shows up.
    dialog.m_crColour = RGB(10, 20, 30);
    COLORREF shown = 0;
    EXPECT_EQ(RunScripted(dialog, {[&] {
                                   Type(dialog, IDC_HTML_RED, c.red);
                                   Type(dialog, IDC_HTML_GREEN, c.green);
                                   Type(dialog, IDC_HTML_BLUE, c.blue);
                                   // The picker is read before OK is pressed, which proves that
                                   // typing alone already moves it.
                                   shown = dialog.Picker().GetColour();
                                   Press(dialog, IDOK);
                                 }}),
              IDOK);
    EXPECT_EQ(shown, c.expected) << CString(c.red).ToUtf8();
    EXPECT_EQ(dialog.m_crColour, c.expected);
  }
}

TEST(HtmlBackgroundDialog, OpensOnTheBodysColourAndKeepsTheImage) {
  struct Case {
    const WCHAR* bg_color;
    const WCHAR *red, *green, *blue;
    long number;  // what the body's bgColor takes back
  };
  // A COLORREF holds red in its lowest byte, while the body's number holds it in the highest. So
  // #ff0000 is RGB(255, 0, 0), stored as 0x0000FF, and must go back as 0xFF0000, which is
  // 16711680. An empty text counts as white.
  const Case cases[] = {
      {L"", L"255", L"255", L"255", 0xFFFFFF},
      {L"#ff0000", L"255", L"0", L"0", 16711680},
      {L"#0080c0", L"0", L"128", L"192", 0x0080C0},
  };
  for (const auto& c : cases) {
    Background dialog;
    dialog.m_crColour = BodyColourFromText(c.bg_color);
    dialog.m_strImage = L"C:\\pictures\\paper.gif";
    CString red, green, blue, image;
    EXPECT_EQ(RunScripted(dialog, {[&] {
                                   red = Text(dialog, IDC_HTML_RED);
                                   green = Text(dialog, IDC_HTML_GREEN);
                                   blue = Text(dialog, IDC_HTML_BLUE);
                                   image = Text(dialog, IDC_HTML_IMAGE_PATH);
                                   Press(dialog, IDOK);
                                 }}),
              IDOK);
    EXPECT_EQ(red, CString(c.red));
    EXPECT_EQ(green, CString(c.green));
    EXPECT_EQ(blue, CString(c.blue));
    EXPECT_EQ(image, CString(L"C:\\pictures\\paper.gif"));
    // The colour has now gone from text to COLORREF, through the dialog's three fields and back to
    // a number, so swapped red and blue would show in the second and third rows.
    EXPECT_EQ(BodyColourNumber(dialog.m_crColour), c.number);
  }
}

// EndDialog is public here so that code outside the class can end the modal run.
class Import : public CDlgImport {
 public:
  using CDlgImport::EndDialog;
};

TEST(HtmlImportDialog, AcceptsWhatNamesASourceAndFlashesWhatIsEmpty) {
  // Website mode with the address as it opens is accepted; file mode with blanks only is not.
  Import web;
  EXPECT_EQ(RunScripted(web, {[&] {
                              ::CheckRadioButton(web.m_hWnd, IDC_IMPORT_MODE_FILE, IDC_IMPORT_MODE_WEB,
                                                 IDC_IMPORT_MODE_WEB);
                              // CheckRadioButton just moves the mark and sends no click
                              // notification, so the press has to follow for the dialog to learn
                              // of the new mode.
                              Press(web, IDC_IMPORT_MODE_WEB);
                            },
                            [&] { Press(web, IDOK); }}),
            IDOK);
  // Mode 1 is the website mode.
  EXPECT_EQ(web.m_nMode, 1);
  EXPECT_EQ(web.m_strAddress, CString(L"http://"));

  Import file;
  // Both flags start at the value the checks reject, so a step that never runs cannot pass for a
  // success.
  bool flashed = false, address_enabled = true;
  EXPECT_EQ(RunScripted(file, {[&] {
                               // No mode is chosen in this run, so this also shows that the dialog
                               // opens in file mode, with the address field disabled.
                               address_enabled = ::IsWindowEnabled(::GetDlgItem(file.m_hWnd, IDC_IMPORT_ADDRESS));
                               Type(file, IDC_IMPORT_FILE, L"   ");
                               Press(file, IDOK);
                             },
                             [&] {
                               // FromHandlePermanent gives null for a control without a window
                               // object of its own, and makes no temporary one as FromHandle
                               // would. The cast therefore depends on the dialog having attached a
                               // CXEditPrompt to this field.
                               auto* edit = static_cast<CXEditPrompt*>(CWnd::FromHandlePermanent(
                                   ::GetDlgItem(file.m_hWnd, IDC_IMPORT_FILE)));
                               flashed = edit && edit->IsFlashing();
                               // The blanks around the path are there to be trimmed; the member
                               // must hold the bare path.
                               Type(file, IDC_IMPORT_FILE, L"  /tmp/page.htm ");
                               Press(file, IDOK);
                             }}),
            IDOK);
  EXPECT_FALSE(address_enabled);
  EXPECT_TRUE(flashed);
  EXPECT_EQ(file.m_strFile, CString(L"/tmp/page.htm"));
}

class Paste : public CDlgHtmlPaste {
 public:
  using CDlgHtmlPaste::EndDialog;
};

// An empty paste is a valid answer, unlike the blank file name in the import dialog: OK ends the
// dialog in both cases, and the text comes back unchanged, merge field included.
TEST(HtmlPasteDialog, EndsWithOkAndTheTextAlsoWhenEmpty) {
  for (const WCHAR* text : {L"", L"<table><tr><td>(%Name%)</td></tr></table>"}) {
    Paste dialog;
    EXPECT_EQ(RunScripted(dialog, {[&] {
                                   Type(dialog, IDC_HTML_PASTE_TEXT, text);
                                   Press(dialog, IDOK);
                                 }}),
              IDOK);
    EXPECT_EQ(dialog.m_strHtml, CString(text));
  }
}

class Scribe : public CDlgInsertScribe {
 public:
  using CDlgInsertScribe::EndDialog;
};

class InsertScribeDialog : public compose_test::ComposeFixture {
 protected:
  // Stores a mailbox with its subscribe and unsubscribe keywords, in that order. A zero from Save
  // means failure; the assertion then leaves just this helper, and the calling test runs on with
  // its failure recorded.
  void AddMailbox(const char* address, const char* subscribe, const char* unsubscribe) {
    ASSERT_NE(test::Pop3MailboxBuilder(address).Server("127.0.0.1").Keywords(subscribe, unsubscribe).Save(), 0);
  }
};

TEST_F(InsertScribeDialog, OkWaitsForAMailboxWithAKeywordThenGivesTheLink) {
  AddMailbox("empty@example.test", "join", "");
  AddMailbox("lists@example.test", "join", "leave & go");
  Scribe dialog;
  // Kind 0 is the unsubscribe link, so the second keyword counts. The first mailbox has "join" but
  // no unsubscribe keyword, and that must be enough to keep OK disabled.
  dialog.m_nKind = 0;
  dialog.m_strMailbox = L"empty@example.test";
  bool ok_at_start = true, ok_after = false;
  CString caption, subject;
  EXPECT_EQ(RunScripted(dialog, {[&] {
                                 ok_at_start = ::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, IDOK));
                                 dialog.GetWindowText(caption);
                                 HWND combo = ::GetDlgItem(dialog.m_hWnd, IDC_SCRIBE_MAILBOX);
                                 ::SendMessageW(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                                                reinterpret_cast<LPARAM>(L"lists@example.test"));
                                 // CB_SELECTSTRING changes the selection without notifying the
                                 // parent, so the test sends CBN_SELCHANGE itself. Without it the
                                 // dialog would not learn of the new mailbox, and OK and the
                                 // subject would stay as they were.
                                 dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SCRIBE_MAILBOX, CBN_SELCHANGE),
                                                    reinterpret_cast<LPARAM>(combo));
                               },
                               [&] {
                                 ok_after = ::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, IDOK));
                                 subject = Text(dialog, IDC_SCRIBE_SUBJECT);
                                 Press(dialog, IDOK);
                               }}),
            IDOK);
  EXPECT_FALSE(ok_at_start);
  EXPECT_EQ(caption, CString(L"Insert Unsubscribe Link"));
  EXPECT_TRUE(ok_after);
  EXPECT_EQ(subject, CString(L"leave & go"));
  // The link is built after the dialog has closed. The keyword's "&" must become %26, since a bare
  // one would start the next field of the mailto address and cut the subject to "leave ".
  EXPECT_EQ(dialog.BuildScribeLink(),
            "<a href='mailto:lists@example.test?subject=leave%20%26%20go&body=Hi%2C%20I%20want%20to%20unsbuscribe"
            "%20it.'>To Unsubscribe, please click here.</a>");
}

// Blanks alone do not count as link text: the first OK leaves the dialog open, and the second
// returns the text trimmed. Kind 1 is the subscribe link, so the subject is the mailbox's first
// keyword, "join".
TEST_F(InsertScribeDialog, EmptyLinkTextKeepsTheDialogOpen) {
  AddMailbox("lists@example.test", "join", "leave");
  Scribe dialog;
  dialog.m_nKind = 1;
  dialog.m_strMailbox = L"lists@example.test";
  bool still_open = false;
  EXPECT_EQ(RunScripted(dialog, {[&] {
                                 Type(dialog, IDC_SCRIBE_LINK_TEXT, L"   ");
                                 Press(dialog, IDOK);
                               },
                               [&] {
                                 still_open = ::IsWindowVisible(dialog.m_hWnd);
                                 Type(dialog, IDC_SCRIBE_LINK_TEXT, L" Join us ");
                                 Press(dialog, IDOK);
                               }}),
            IDOK);
  EXPECT_TRUE(still_open);
  EXPECT_EQ(dialog.m_strLinkText, CString(L"Join us"));
  EXPECT_EQ(dialog.m_strSubject, CString(L"join"));
}

// Each dialog shows its texts from the current language's file: the template's texts and the phrases the code
// composes (the link dialog's by its kind) are keys of the dialog's section.
class DialogLanguage : public compose_test::ComposeFixture {
 protected:
  void SetUp() override {
    ComposeFixture::SetUp();
    language_file_ = torvane::ProgramPath("language/HtmlDialogsTestish.ini");
    // Sections carry the dialogs' names, and keys are the English texts themselves. The file is
    // UTF-8: \xC3\xBC is one letter, and the escape ends there because the "g" after it is no hex
    // digit.
    ASSERT_TRUE(gui_test::WriteFile(language_file_,
                                    "[DlgHtmBackground]\nBackground=Hintergrund\nOK=Gut\n"
                                    "[DlgHtmlPaste]\nInsert HTML Source Code=HTML-Quelltext einf\xC3\xBCgen\n"
                                    "[DlgImport]\nImport HTML=HTML holen\nImport a Local .htm File.=Aus einer Datei\n"
                                    "[DlgInsertScribe]\nInsert Subscribe Link=Anmeldelink\n"
                                    "Subscribe Subject=Betreff der Anmeldung\n"
                                    "To Subscribe, please click here.=Hier anmelden.\n"));
    ASSERT_EQ(torvane::SetLanguage("", "HtmlDialogsTestish"), "HtmlDialogsTestish");
  }
  void TearDown() override {
    // The language outlives the fixture, so English is put back before the file is removed;
    // otherwise later tests would run with this test's language.
    torvane::SetLanguage("HtmlDialogsTestish", "English");
    std::remove(language_file_.c_str());
    ComposeFixture::TearDown();
  }
  // The dialog's caption and the texts of the controls, as shown once it is open.
  template <typename Dialog>
  std::vector<CString> Shown(Dialog& dialog, std::initializer_list<int> ids) {
    // The texts are collected inside the step because the controls are gone once RunScripted
    // returns. The caption always comes first, then the controls in the order of the ids.
    std::vector<CString> texts;
    RunScripted(dialog, {[&] {
      texts.push_back(dialog.GetWindowText());
      for (int id : ids) texts.push_back(Text(dialog, id));
      // Ending the dialog directly works for all of them, even the link dialog, whose OK may be
      // disabled when no mailbox is stored.
      dialog.EndDialog(IDCANCEL);
    }});
    return texts;
  }
  std::string language_file_;
};

TEST_F(DialogLanguage, DialogsShowTheLanguagesTexts) {
  Background background;
  // The file has no key for Cancel in this section, so that button keeps its English text. The
  // other dialogs show the same mix of translated and untranslated texts.
  EXPECT_EQ(Shown(background, {IDOK, IDCANCEL}), (std::vector<CString>{L"Hintergrund", L"Gut", L"Cancel"}));
  Paste paste;
  EXPECT_EQ(Shown(paste, {}), std::vector<CString>{CString::FromUtf8("HTML-Quelltext einf\xC3\xBCgen")});
  Import import;
  EXPECT_EQ(Shown(import, {IDC_IMPORT_MODE_FILE, IDC_IMPORT_MODE_WEB}),
            (std::vector<CString>{L"HTML holen", L"Aus einer Datei", L"Import From a Website Page."}));
  Scribe subscribe;
  // The kind is set before the dialog opens, since caption, subject label and default link text
  // all depend on it.
  subscribe.m_nKind = 1;
  EXPECT_EQ(Shown(subscribe, {IDC_SCRIBE_SUBJECT_LABEL, IDC_SCRIBE_MAILBOX_LABEL, IDC_SCRIBE_LINK_TEXT}),
            (std::vector<CString>{L"Anmeldelink", L"Betreff der Anmeldung", L"Subscribe Mailbox", L"Hier anmelden."}));
  Scribe unsubscribe;
  unsubscribe.m_nKind = 0;
  // The section has just the subscribe phrases, so the unsubscribe ones must appear in English and
  // not borrow the other kind's translation.
  EXPECT_EQ(Shown(unsubscribe, {IDC_SCRIBE_SUBJECT_LABEL}),
            (std::vector<CString>{L"Insert Unsubscribe Link", L"Unsubscribe Subject"}));
}

}  // namespace
