// Golden images of the new-list wizard's pages with a source on each, at fixed paths so that the pictures do not
// depend on where the tests run.
#include "tests/gui/list_dialogs/list_test_support.h"

#include "tests/gui/support/dialog_input.h"
#include "tests/gui/support/golden_image.h"
#include "tests/gui/support/loop_script.h"
#include "torvane/dialogs/lists/new_list_wizard.h"
#include "torvane/resource/list_dialogs.h"

namespace {

// Walks the new-list wizard through its create page, a text source and an Access source, and
// paints the window at three points. The fixture first puts both sources into one fixed folder.
// The steps share the file variable with the replaced file chooser, so a step sets it before
// pressing Next. The pictures are compared with the golden images after the dialog has closed.
const std::string kFixedFolder = "/tmp/torvane-list-pages-look";

class ListPagesLook : public list_test::DataFolderTest {
 protected:
  void SetUp() override {
    DataFolderTest::SetUp();
    gui_test::MakeFolders(kFixedFolder);
    ASSERT_TRUE(gui_test::WriteFile(kFixedFolder + "/people.csv",
                                    "Email,Name,City\r\nann@example.com,Ann Lee,Oslo\r\nbob@example.com,Bob Stone,"
                                    "Rome\r\ncy@example.com,Cy Young,Lima\r\n"));
    std::string access;
    ASSERT_TRUE(gui_test::ReadFileBytes(list_test::AccessFixture("fruit.mdb"), &access));
    ASSERT_TRUE(gui_test::WriteFile(kFixedFolder + "/fruit.mdb", access));
  }
};

TEST_F(ListPagesLook, NewListWizardPages) {
  CDlgNewList wizard;
  std::string file;
  // Captures the file name by reference, so it answers with whatever the latest step stored there.
  wizard.m_chooseFile = [&](CWnd*, const WCHAR*, const WCHAR*, CString& path) {
    path = CString::FromUtf8(file);
    return true;
  };
  // The kind is an offset from the first radio button, so the kinds must be numbered in the order
  // of the buttons: kind 0 ticks the text one.
  auto choose_kind = [&](int kind) {
    ::CheckRadioButton(wizard.m_pageCreate.m_hWnd, IDC_LIST_SOURCE_TEXT, IDC_LIST_SOURCE_MANUAL,
                       IDC_LIST_SOURCE_TEXT + kind);
  };
  gui_test::Image create, text_file, database;
  LoopScript script(
      {
          [&] { create = gui_test::PaintWindow(wizard.m_hWnd); },
          [&] {
            file = kFixedFolder + "/people.csv";
            choose_kind(CDlgNewListCreate::kText);
            wizard.PressButton(PSBTN_NEXT);
          },
          [&] { text_file = gui_test::PaintWindow(wizard.m_hWnd); },
          [&] { wizard.PressButton(PSBTN_BACK); },
          [&] {
            file = kFixedFolder + "/fruit.mdb";
            choose_kind(CDlgNewListCreate::kAccess);
            wizard.PressButton(PSBTN_NEXT);
          },
          [&] { gui_test::Choose(wizard.GetActivePage()->m_hWnd, IDC_LIST_TABLE, L"Fruit"); },
          [&] { database = gui_test::PaintWindow(wizard.m_hWnd); },
          [&] { wizard.PressButton(PSBTN_CANCEL); },
      },
      [&] { wizard.EndDialog(kStuck); });
  // No step runs while a source is still being read; otherwise a picture could show a half-filled
  // page. It has to be set before DoModal, which returns only when the dialog closes.
  script.HoldWhile([&] { return wizard.IsReadingSource(); });
  // IDCANCEL comes from the script's last step; a script that gets stuck ends the dialog with
  // kStuck instead.
  EXPECT_EQ(wizard.DoModal(), IDCANCEL);
  EXPECT_TRUE(gui_test::MatchesGoldenImage(create, "new_list_create", gui_test::kDialogTolerance));
  EXPECT_TRUE(gui_test::MatchesGoldenImage(text_file, "new_list_text_file", gui_test::kDialogTolerance));
  EXPECT_TRUE(gui_test::MatchesGoldenImage(database, "new_list_database", gui_test::kDialogTolerance));
}

}  // namespace
