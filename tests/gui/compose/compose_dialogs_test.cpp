// The global merge fields editor, the job exclusion, and golden images of the compose window's pages and of both
// dialogs.
#include "tests/gui/compose/compose_fixture.h"

#include "tests/gui/support/dialog_input.h"
#include "tests/gui/support/golden_image.h"
#include "tests/gui/support/message_box_answer.h"
#include "torvane/compose/job_exclude_dlg.h"
#include "torvane/compose/merge_fields_dlg.h"
#include "torvane/core/store/data_folder.h"
#include "torvane/core/store/global_lists.h"
#include "torvane/resource/resource.h"

namespace compose_test {
namespace {

using torvane::compose::CDlgJobExclude;
using torvane::compose::CDlgMergeFields;
using gui_test::Type;

// Returns the stored merge fields as name and value pairs, in stored order. ReadGlobalFields fills
// two parallel lists, values first, where the same index means the same field.
std::vector<std::pair<std::string, std::string>> StoredFields() {
  std::vector<std::string> values, names;
  torvane::ReadGlobalFields(values, names);
  std::vector<std::pair<std::string, std::string>> fields;
  for (size_t i = 0; i < names.size(); ++i) fields.emplace_back(names[i], values[i]);
  return fields;
}

// Joins the two columns of each row as name=value, so a whole list can be compared at once, order
// included.
std::vector<CString> Rows(const CListCtrl& list) {
  std::vector<CString> rows;
  for (int row = 0; row < list.GetItemCount(); ++row) {
    rows.push_back(list.GetItemText(row, 0) + L"=" + list.GetItemText(row, 1));
  }
  return rows;
}

using MergeFieldsEditor = ComposeFixture;

// Four saves leave two fields. Saving "company" replaces the value under "Company" but keeps the
// spelling saved first, and a value of blanks alone stores nothing. The rows on screen and the
// stored fields are checked separately, since either could be wrong without the other.
TEST_F(MergeFieldsEditor, SavesTrimmedValuesAndRewritesANameInAnyCase) {
  CDlgMergeFields dialog;
  std::vector<CString> rows;
  // The script step runs while the dialog is open. It copies the rows out there, because the list
  // control is gone once the dialog has closed, and it has to close the dialog itself.
  RunScripted(dialog, {[&] {
                       Type(dialog, IDC_MERGE_NAME, L"Company");
                       Type(dialog, IDC_MERGE_VALUE, L"  Acme Ltd  ");
                       dialog.OnSave();
                       Type(dialog, IDC_MERGE_NAME, L"company");
                       Type(dialog, IDC_MERGE_VALUE, L"Acme Group");
                       dialog.OnSave();
                       Type(dialog, IDC_MERGE_NAME, L"Empty");
                       Type(dialog, IDC_MERGE_VALUE, L"   ");
                       dialog.OnSave();
                       Type(dialog, IDC_MERGE_NAME, L"Phone");
                       Type(dialog, IDC_MERGE_VALUE, L"555");
                       dialog.OnSave();
                       rows = Rows(dialog.m_listFields);
                       // Leaving with IDCANCEL shows that each OnSave stores at once, without
                       // waiting for the dialog to be confirmed.
                       dialog.EndDialog(IDCANCEL);
                     }});
  EXPECT_EQ(rows, (std::vector<CString>{L"Company=Acme Group", L"Phone=555"}));
  EXPECT_EQ(StoredFields(), (std::vector<std::pair<std::string, std::string>>{{"Company", "Acme Group"},
                                                                               {"Phone", "555"}}));
}

// Runs the same delete twice, answered first with No and then with Yes. The typed " company "
// still finds "Company", and the question shows the name trimmed but in the case typed. The fields
// left over keep the order they were stored in, with Web before Phone, and are not sorted by name.
TEST_F(MergeFieldsEditor, DeleteAsksAndRemovesOnlyOnYesAndReopeningShowsTheStoredOrder) {
  torvane::SetGlobalField("Web", "example.test");
  torvane::SetGlobalField("Company", "Acme");
  torvane::SetGlobalField("Phone", "555");
  for (int answer_button : {IDNO, IDYES}) {
    CDlgMergeFields dialog;
    // Has to exist before the dialog runs, as OnDelete asks its question inside the script step. A
    // new one for each round keeps the count of boxes at one.
    MessageBoxAnswer answer(answer_button);
    RunScripted(dialog, {[&] {
                         Type(dialog, IDC_MERGE_NAME, L" company ");
                         dialog.OnDelete();
                         dialog.EndDialog(IDCANCEL);
                       }});
    ASSERT_EQ(answer.boxes().size(), 1u);
    EXPECT_EQ(answer.boxes()[0].text, L"Are your sure to delete field [company]?");
  }
  // A new dialog has to fill its list from the store, so these rows do not depend on how the
  // earlier dialogs updated theirs.
  CDlgMergeFields reopened;
  std::vector<CString> rows;
  RunScripted(reopened, {[&] {
                         rows = Rows(reopened.m_listFields);
                         reopened.EndDialog(IDCANCEL);
                       }});
  EXPECT_EQ(rows, (std::vector<CString>{L"Web=example.test", L"Phone=555"}));
}

using JobExclusion = ComposeFixture;

// Paths are compared without regard to case, so the second spelling is dropped and the first one
// kept. Pressing OK stores the lines in the order the list shows them, which puts also.csv first
// although it was added last.
TEST_F(JobExclusion, SameFileInAnyCaseIsListedOnceAndOkStoresTheLines) {
  MakeJob(torvane::kJobComposing);
  CDlgJobExclude dialog;
  // Tells the dialog which job to load and store, so it must be set before the dialog opens.
  dialog.m_nJobNo = job_no;
  std::vector<CString> lines;
  const INT_PTR result = RunScripted(dialog, {[&] {
                                              dialog.AddFile(L"/tmp/Blocked.txt");
                                              dialog.AddFile(L"/tmp/blocked.TXT");
                                              dialog.AddFile(L"/tmp/also.csv");
                                              for (int i = 0; i < dialog.m_listFiles.GetCount(); ++i) {
                                                lines.push_back(dialog.m_listFiles.GetText(i));
                                              }
                                              // Sent as the button's command so that the dialog's
                                              // own OK handling runs and stores the lines;
                                              // EndDialog alone would only close it.
                                              dialog.SendMessage(WM_COMMAND, IDOK, 0);
                                            }});
  EXPECT_EQ(result, IDOK);
  // The list is sorted, without regard to case.
  EXPECT_EQ(lines, (std::vector<CString>{L"/tmp/also.csv", L"/tmp/Blocked.txt"}));
  torvane::JobRecord job;
  torvane::LoadJob(job_no, &job);
  EXPECT_EQ(job.ExcludeList, (std::vector<std::string>{"/tmp/also.csv", "/tmp/Blocked.txt"}));
}

// Opens two dialogs on a job that already excludes one file. The cancelled one adds a path and
// must leave the job file as it was. The other removes the only line, and OK must then store the
// empty list instead of keeping the old one.
TEST_F(JobExclusion, RemovingEveryLineStoresAnEmptyListAndCancelStoresNothing) {
  MakeJob(torvane::kJobComposing);
  torvane::JobRecord job;
  torvane::LoadJob(job_no, &job);
  job.ExcludeList = {"/tmp/one.txt"};
  torvane::SaveJob(job);
  // Read after SaveJob, so it includes /tmp/one.txt. Comparing the file's whole content also
  // catches a change to any other field of the job.
  const std::string stored = File(torvane::compose::ComposeFilesOf(job_no).job_file);

  CDlgJobExclude cancelled;
  cancelled.m_nJobNo = job_no;
  RunScripted(cancelled, {[&] {
                          cancelled.AddFile(L"/tmp/two.txt");
                          cancelled.SendMessage(WM_COMMAND, IDCANCEL, 0);
                        }});
  EXPECT_EQ(File(torvane::compose::ComposeFilesOf(job_no).job_file), stored);

  CDlgJobExclude emptied;
  emptied.m_nJobNo = job_no;
  RunScripted(emptied, {[&] {
                        // OnRemove works on the selected line, so row 0, the one loaded from the
                        // job, is selected first.
                        emptied.m_listFiles.SetCurSel(0);
                        emptied.OnRemove();
                        emptied.SendMessage(WM_COMMAND, IDOK, 0);
                      }});
  // The record still holds /tmp/one.txt from above, so the check passes only if loading replaces
  // the list with the stored empty one.
  torvane::LoadJob(job_no, &job);
  EXPECT_TRUE(job.ExcludeList.empty());
}

// Golden images: the compose window on each of its pages, and both dialogs.
using ComposeLooks = ComposeFixture;

// Takes one compose window through five pages, paints each, and closes the window. The images are
// collected on the way and compared only after the window's run has ended.
TEST_F(ComposeLooks, PagesMatchTheirGoldenImages) {
  MakeJob(torvane::kJobComposing);
  Window window;
  window.m_nJobNo = job_no;
  // A message box that opens during the script is answered with No instead of being left waiting.
  MessageBoxAnswer answer(IDNO);
  std::vector<std::pair<std::string, gui_test::Image>> images;
  std::vector<LoopScript::Step> steps;
  const std::pair<int, const char*> pages[] = {{torvane::compose::kPageText, "compose_text_page"},
                                               {torvane::compose::kPageMore, "compose_mail_settings_page"},
                                               {torvane::compose::kPageJob, "compose_job_page"},
                                               {torvane::compose::kPageHtml, "compose_window_html_page"},
                                               {torvane::compose::kPageTest, "compose_window_mailing_test_page"}};
  for (const auto& [page, name] : pages) {
    // Page and name are copied into the steps, because the steps run in window.Run, after this
    // loop has ended. Switching and painting are separate steps, so the picture is taken a step
    // after the click.
    steps.push_back([&window, page = page] { window.ClickTab(page); });
    steps.push_back([&images, &window, name = name] { images.emplace_back(name, gui_test::PaintWindow(window)); });
  }
  steps.push_back([&] { window.Command(ID_COMPOSE_CLOSE); });
  window.Run(std::move(steps));
  for (const auto& [name, image] : images) {
    EXPECT_TRUE(gui_test::MatchesGoldenImage(image, name, gui_test::kDialogTolerance)) << name;
  }
}

TEST_F(ComposeLooks, DialogsMatchTheirGoldenImages) {
  MakeJob(torvane::kJobComposing);
  // Gives the merge fields dialog a row to show, as the path added further down does for the
  // exclusion dialog.
  torvane::SetGlobalField("Company", "Acme");
  gui_test::Image fields_image, exclude_image;
  CDlgMergeFields fields;
  RunScripted(fields, {[&] {
                       fields_image = gui_test::PaintWindow(fields);
                       fields.EndDialog(IDCANCEL);
                     }});
  CDlgJobExclude exclude;
  exclude.m_nJobNo = job_no;
  RunScripted(exclude, {[&] {
                        exclude.AddFile(L"/tmp/blocked.txt");
                        // Painted after AddFile and before EndDialog, while the window exists with
                        // its line in place.
                        exclude_image = gui_test::PaintWindow(exclude);
                        exclude.EndDialog(IDCANCEL);
                      }});
  EXPECT_TRUE(gui_test::MatchesGoldenImage(fields_image, "merge_fields_dialog", gui_test::kDialogTolerance));
  EXPECT_TRUE(gui_test::MatchesGoldenImage(exclude_image, "job_exclusion_dialog", gui_test::kDialogTolerance));
}

}  // namespace
}  // namespace compose_test
