// The manual list: the file name it proposes, what Save writes, and the fields it refuses to leave empty.
#include "tests/gui/list_dialogs/list_test_support.h"

#include "tests/gui/support/dialog_input.h"
#include "tests/gui/support/loop_script.h"
#include "tests/gui/support/message_box_answer.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/store/data_folder.h"
#include "torvane/dialogs/lists/manual_list_dialog.h"
#include "torvane/resource/list_dialogs.h"

#include <cstdio>

namespace {

// Runs the manual list dialog by script: one step types into the path and text fields, a later one
// sends the OK command, and a last one looks at a dialog that stayed open and cancels it. What the
// steps read is kept in locals and checked after the dialog has closed, together with the file on
// disk. A MessageBoxAnswer set up before the run replies to message boxes and records them, so a
// test can also show that none appeared.
class ManualList : public list_test::DataFolderTest {
 protected:
  std::string Misc(const std::string& name) { return torvane::DataPath(name, torvane::kMiscFolder); }

  INT_PTR Run(CDlgManualList& dialog, std::vector<LoopScript::Step> steps) {
    return RunScripted(dialog, std::move(steps));
  }
  // Sent rather than posted, so the dialog has dealt with Save by the time the call returns.
  void Save(CDlgManualList& dialog) { dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }
};

TEST_F(ManualList, ProposesTheFirstFreeNameAndWritesTheTypedTextWithOneLineEnd) {
  // With 001 and 002 taken, the proposal has to be test003.txt.
  gui_test::WriteFile(Misc("test001.txt"), "x");
  gui_test::WriteFile(Misc("test002.txt"), "x");
  CDlgManualList dialog;
  CString proposed, text;
  bool text_focused = false;
  DWORD selection_start = 0, selection_end = 0;
  const INT_PTR result = Run(dialog, {
      [&] {
        proposed = gui_test::Text(dialog.m_hWnd, IDC_LIST_OUTPUT_PATH);
        text = gui_test::Text(dialog.m_hWnd, IDC_LIST_MANUAL_TEXT);
        text_focused = list_test::HasFocus(dialog.m_hWnd, IDC_LIST_MANUAL_TEXT);
        // Typing goes on after the header line instead of replacing it.
        ::SendDlgItemMessageW(dialog.m_hWnd, IDC_LIST_MANUAL_TEXT, EM_GETSEL,
                              reinterpret_cast<WPARAM>(&selection_start), reinterpret_cast<LPARAM>(&selection_end));
        // The typed text ends in an empty line and one of two spaces; both have to be gone from
        // the file, which keeps one line end after the last address.
        gui_test::Type(dialog.m_hWnd, IDC_LIST_MANUAL_TEXT,
                        L"Email Address\r\nann@example.com\r\nbob@example.com\r\n\r\n  \r\n");
      },
      [&] { Save(dialog); },
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_EQ(proposed, CString::FromUtf8(Misc("test003.txt")));
  EXPECT_EQ(text, L"Email Address\r\n");
  EXPECT_TRUE(text_focused);
  // Start and end both at the text's length mean a bare caret at the end: the header has 13
  // characters and its line end 2, so both are 15. A selected header would give 0 and 15.
  EXPECT_EQ(selection_start, static_cast<DWORD>(text.GetLength()));
  EXPECT_EQ(selection_end, static_cast<DWORD>(text.GetLength()));
  EXPECT_EQ(dialog.m_strOutputPath, proposed);
  // The name was free before Save, so the file counts as made by the dialog.
  EXPECT_TRUE(dialog.m_bCreatedFile);
  EXPECT_EQ(list_test::FileText(Misc("test003.txt")), "Email Address\r\nann@example.com\r\nbob@example.com\r\n");
}

TEST_F(ManualList, AnEmptyPathOrTextKeepsTheDialogOpenOnThatField) {
  struct Case {
    const char* name;
    const WCHAR* path;
    const WCHAR* text;
    int field;
  };
  // Blanks alone count as empty in both fields. A null path leaves the proposed name in place, so
  // that the second case fails on its text and not on its path.
  const Case cases[] = {
      {"empty path", L"  ", L"Email Address\r\na@example.com", IDC_LIST_OUTPUT_PATH},
      {"empty text", nullptr, L" \r\n \r\n", IDC_LIST_MANUAL_TEXT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MessageBoxAnswer answer(IDOK);
    CDlgManualList dialog;
    bool focused = false;
    const INT_PTR result = Run(dialog, {
        [&] {
          if (c.path) gui_test::Type(dialog.m_hWnd, IDC_LIST_OUTPUT_PATH, c.path);
          gui_test::Type(dialog.m_hWnd, IDC_LIST_MANUAL_TEXT, c.text);
        },
        [&] { Save(dialog); },
        [&] {
          // Read before Cancel, since the focus is gone with the dialog.
          focused = list_test::HasFocus(dialog.m_hWnd, c.field);
          dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        },
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(focused);
    // The refusal is shown by the focus alone, without a message box.
    EXPECT_TRUE(answer.boxes().empty());
    // In a fresh data folder test001.txt is the first name proposed, so this is the file a wrongly
    // accepted Save would leave. The first case writes nothing, so the second starts from the same
    // proposal.
    EXPECT_FALSE(gui_test::Exists(Misc("test001.txt")));
  }
}

TEST_F(ManualList, AFileThatCannotBeWrittenIsSaidSoAndTheDialogStaysOpen) {
  MessageBoxAnswer answer(IDOK);
  CDlgManualList dialog;
  // The parent folder does not exist, so opening the file for writing fails whatever rights the
  // test runs with.
  const std::string unwritable = *home / "no-such-folder/list.txt";
  bool focused = false;
  const INT_PTR result = Run(dialog, {
      [&] {
        gui_test::Type(dialog.m_hWnd, IDC_LIST_OUTPUT_PATH, CString::FromUtf8(unwritable));
        gui_test::Type(dialog.m_hWnd, IDC_LIST_MANUAL_TEXT, L"Email Address\r\na@example.com");
      },
      [&] { Save(dialog); },
      [&] {
        focused = list_test::HasFocus(dialog.m_hWnd, IDC_LIST_OUTPUT_PATH);
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      },
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_TRUE(focused);
  // Asserted, not expected, because the next line indexes the first box.
  ASSERT_EQ(answer.boxes().size(), 1u);
  EXPECT_EQ(answer.boxes()[0].text, CString::FromUtf8("The list cannot be written to " + unwritable + "."));
}

// A typed path, in the core's form or as a Windows path on drive Z:, names the file written; an existing one is
// replaced only when the user says so, and is not claimed as made by the dialog.
TEST_F(ManualList, ATypedPathIsConvertedAndAnExistingFileReplacedOnlyWhenTheUserAgrees) {
  // The tests' paths are host paths in the winelib build, Windows paths already in the Windows build.
  const auto windows_form = [](const std::string& path) {
    CString windows = CString::FromUtf8(path);
    if (path.size() < 2 || path[1] != ':') windows = L"Z:" + windows;
    windows.Replace(L'/', L'\\');
    return windows;
  };
  struct Case {
    const char* name;
    bool exists;
    bool windows_path;
    int answer;  // to the question, when one is asked
    bool saved;
  };
  const Case cases[] = {
      {"existing file, replaced", true, false, IDYES, true},
      {"existing file, kept", true, true, IDNO, false},
      {"existing file by its Windows path, replaced", true, true, IDYES, true},
      {"new file by its Windows path", false, true, IDYES, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Misc("mine.txt");
    // The cases share one path, so what the previous case left is removed first; on the first
    // round there is nothing to remove.
    std::remove(path.c_str());
    if (c.exists) gui_test::WriteFile(path, "old");
    // For the new file the prepared answer goes unused, as the box count below shows.
    MessageBoxAnswer answer(c.answer);
    CDlgManualList dialog;
    bool path_focused = false;
    const INT_PTR result = Run(dialog, {
        [&] {
          gui_test::Type(dialog.m_hWnd, IDC_LIST_OUTPUT_PATH,
                          c.windows_path ? windows_form(path) : CString::FromUtf8(path));
          gui_test::Type(dialog.m_hWnd, IDC_LIST_MANUAL_TEXT, L"a@example.com");
        },
        [&] { Save(dialog); },
        [&] {
          // Matters for the case answered No, where the dialog is still open and should have
          // returned to the path.
          path_focused = list_test::HasFocus(dialog.m_hWnd, IDC_LIST_OUTPUT_PATH);
          dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        },
    });
    ASSERT_EQ(answer.boxes().size(), c.exists ? 1u : 0u);
    if (c.exists) {
      // The question names the file in the core's form even where the Windows path was typed.
      EXPECT_EQ(answer.boxes()[0].text,
                CString::FromUtf8(path + " already exists.\r\nDo you want to replace it?"));
    }
    if (!c.saved) {
      EXPECT_EQ(result, IDCANCEL);
      EXPECT_TRUE(path_focused);
      // The old content shows that the file was not even emptied before the question was answered.
      EXPECT_EQ(list_test::FileText(path), "old");
      continue;
    }
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(dialog.m_strOutputPath, CString::FromUtf8(path)) << "the wizard reads the core's form";
    // A replaced file was there before the dialog, so it must not be claimed; a new one must be.
    EXPECT_EQ(dialog.m_bCreatedFile, !c.exists);
    // The text was typed without a line end, and the file gets one.
    EXPECT_EQ(list_test::FileText(path), "a@example.com\r\n");
  }
}

// A file Browse chose was confirmed in the file dialog: Save does not ask again.
TEST_F(ManualList, AFileBrowseChoseIsNotAskedAboutAgain) {
  const std::string path = Misc("chosen.txt");
  gui_test::WriteFile(path, "old");
  // If Save did ask, No would keep the dialog open and the old text in the file, so the checks
  // below would fail.
  MessageBoxAnswer answer(IDNO);
  CDlgManualList dialog;
  // The file dialog as the user answered it: the existing file, its replacement confirmed there.
  dialog.m_chooseOutput = [&](CWnd*, const CString&, CString& chosen) {
    chosen = CString::FromUtf8(path);
    return true;
  };
  const INT_PTR result = Run(dialog, {
      [&] {
        // Browse runs the replaced chooser within this call, so the path is set before the text is
        // typed and saved.
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LIST_BROWSE, BN_CLICKED), 0);
        gui_test::Type(dialog.m_hWnd, IDC_LIST_MANUAL_TEXT, L"a@example.com");
      },
      [&] { Save(dialog); },
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_TRUE(answer.boxes().empty());
  EXPECT_EQ(list_test::FileText(path), "a@example.com\r\n");
}

// The text is typed first so that there is something Save would have written; Cancel must leave
// the proposed file unmade.
TEST_F(ManualList, CancelWritesNoFileAndClaimsNone) {
  CDlgManualList dialog;
  const INT_PTR result = Run(dialog, {
      [&] { gui_test::Type(dialog.m_hWnd, IDC_LIST_MANUAL_TEXT, L"Email Address\r\na@example.com"); },
      [&] { dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); },
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_FALSE(dialog.m_bCreatedFile);
  EXPECT_FALSE(gui_test::Exists(Misc("test001.txt")));
}

}  // namespace
