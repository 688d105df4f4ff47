// The compose window under Wine: what save, close and send write (the data files compared), the save question on
// every page, a failed save that keeps the window, read-only jobs, the format's tabs and non-ASCII text round trips.
#include "tests/gui/compose/compose_fixture.h"

#include "tests/gui/support/dialog_input.h"
#include "tests/gui/support/message_box_answer.h"
#include "platform/file_io.h"
#include "torvane/compose/compose_files.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/store/account_file.h"
#include "torvane/core/store/data_folder.h"
#include "torvane/resource/compose_html_ids.h"
#include "torvane/resource/resource.h"

namespace compose_test {
namespace {

using torvane::compose::kPageHtml;
using torvane::compose::kPageJob;
using torvane::compose::kPageMore;
using torvane::compose::kPageTest;
using torvane::compose::kPageText;
using gui_test::Text;

// The text body file is expected to begin with these three bytes. The HTML body file is compared
// without them.
constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";

CString Wide(const char* utf8) { return CString::FromUtf8(utf8); }

using ComposeWindow = ComposeFixture;

TEST_F(ComposeWindow, PageSwitchingKeepsEveryFieldAndSaveWritesThem) {
  MakeJob(torvane::kJobComposing);
  Window window;
  // The job number has to be set before Run, since the steps given to Run already work on the
  // opened window with its fields filled.
  window.m_nJobNo = job_no;
  std::vector<CString> shown;
  // Run takes the test as a list of steps worked through in order against the open window. Each
  // tab click or format change is its own step, so its effects are in place before the next one
  // acts.
  window.Run({
      [&] {
        window.SetText(window, IDC_COMPOSE_SUBJECT, L"Spring news");
        window.SetText(window.m_pageText, IDC_COMPOSE_TEXT_BODY, L"Plain words");
        window.SetText(window.HtmlSourceView(), IDC_HTML_SOURCE, L"<p>Rich words</p>");
        window.SetText(window.m_pageMore, IDC_MORE_CC, L"cc@example.test");
        window.SetText(window.m_pageJob, IDC_JOBPAGE_NAME, L"Summer");
        window.SetText(window.m_pageJob, IDC_JOBPAGE_THREADS, L"500");
      },
      [&] { window.ClickTab(kPageMore); },
      [&] { window.ClickTab(kPageJob); },
      [&] { window.ClickTab(kPageTest); },
      [&] { window.ClickTab(kPageText); },
      [&] { window.ChooseFormat(torvane::kMailText); },
      [&] { window.ChooseFormat(torvane::kMailHtmlAndText); },
      [&] { window.ClickTab(kPageHtml); },
      [&] {
        // The fields are read before Save, so a value lost while switching pages shows up here,
        // apart from any fault in the writing. They are copied out because the controls are gone
        // once Run returns.
        shown = {Text(window, IDC_COMPOSE_SUBJECT), Text(window.m_pageText, IDC_COMPOSE_TEXT_BODY),
                 Text(window.HtmlSourceView(), IDC_HTML_SOURCE), Text(window.m_pageMore, IDC_MORE_CC),
                 Text(window.m_pageJob, IDC_JOBPAGE_NAME), Text(window.m_pageJob, IDC_JOBPAGE_THREADS)};
        // Close follows in a later step. No answer to a message box is prepared in this test, so
        // it relies on the save leaving nothing unsaved to ask about.
        window.Command(ID_COMPOSE_SAVE);
      },
      [&] { window.Command(ID_COMPOSE_CLOSE); },
  });
  EXPECT_EQ(shown, (std::vector<CString>{L"Spring news", L"Plain words", L"<p>Rich words</p>", L"cc@example.test",
                                         L"Summer", L"500"}));
  // The records are loaded afresh by job number, so the checks see what reached the data files and
  // not what the window holds in memory.
  torvane::JobMessageRecord message;
  torvane::LoadJobMessage(job_no, &message);
  torvane::JobRecord job;
  torvane::LoadJob(job_no, &job);
  EXPECT_EQ(message.Subject, "Spring news");
  EXPECT_EQ(message.Cc, "cc@example.test");
  // The format went to text only and back to both. Because the saved format uses both bodies,
  // closing resets neither, and both files can be compared below.
  EXPECT_EQ(message.MailType, torvane::kMailHtmlAndText);
  EXPECT_EQ(job.JobName, "Summer");
  EXPECT_EQ(job.Threads, 500) << "a typed number is taken beyond the arrows' range";
  const JobFiles files = ReadJobFiles();
  EXPECT_EQ(files.text, std::string(kUtf8Mark) + "Plain words");
  EXPECT_EQ(files.html, "<p>Rich words</p>");
  EXPECT_TRUE(WorkingFilesGone());
}

TEST_F(ComposeWindow, NonAsciiTextSurvivesSaveAndReopenInBodiesAndSubject) {
  MakeJob(torvane::kJobComposing);
  {
    // The inner scope ends the first window before the second one opens, so the second has only
    // the stored files to take its text from.
    Window window;
    window.m_nJobNo = job_no;
    window.Run({
        [&] {
          window.SetText(window, IDC_COMPOSE_SUBJECT, Wide(kWorldText));
          window.SetText(window.m_pageText, IDC_COMPOSE_TEXT_BODY, Wide(kWorldText));
          window.SetText(window.HtmlSourceView(), IDC_HTML_SOURCE, Wide(kWorldText));
          window.Command(ID_COMPOSE_SAVE);
        },
        [&] { window.Command(ID_COMPOSE_CLOSE); },
    });
  }
  // The core's code page is UTF-8: the files hold the text's UTF-8 bytes, never a lossy ANSI conversion.
  torvane::JobMessageRecord message;
  torvane::LoadJobMessage(job_no, &message);
  // kWorldText is UTF-8: Wide turns it into UTF-16 for the controls, and the stored subject must
  // come back as the very same bytes.
  EXPECT_EQ(message.Subject, kWorldText);
  EXPECT_EQ(ReadJobFiles().text, std::string(kUtf8Mark) + kWorldText);
  EXPECT_EQ(ReadJobFiles().html, kWorldText);

  Window reopened;
  reopened.m_nJobNo = job_no;
  std::vector<CString> shown;
  reopened.Run({[&] { reopened.ClickTab(kPageText); },
                [&] {
                  shown = {Text(reopened, IDC_COMPOSE_SUBJECT), Text(reopened.m_pageText, IDC_COMPOSE_TEXT_BODY),
                           Text(reopened.HtmlSourceView(), IDC_HTML_SOURCE)};
                  reopened.Command(ID_COMPOSE_CLOSE);
                }});
  // One value each for the subject, the text body and the HTML source, all typed from the same
  // string.
  EXPECT_EQ(shown, std::vector<CString>(3, Wide(kWorldText)));
}

// The HTML body is stored as the HTML page writes its working copy: in the charset the document declares, with
// what that charset lacks as numeric references; reopened, the page shows the text as typed.
struct CharsetCase {
  // Used as the test name's suffix. GoogleTest accepts just letters, digits and underscores there,
  // so the names have no spaces or hyphens.
  const char* name;
  const char* typed;   // UTF-8
  // Compared byte for byte, so it need not be valid UTF-8 when the document declares another
  // charset.
  const char* stored;  // the job's body file
};

class HtmlBodyCharset : public ComposeFixture, public testing::WithParamInterface<CharsetCase> {};

TEST_P(HtmlBodyCharset, BodyFileHoldsTheDeclaredCharsetsBytes) {
  const CharsetCase& c = GetParam();
  MakeJob(torvane::kJobComposing);
  {
    Window window;
    window.m_nJobNo = job_no;
    window.Run({[&] {
                  window.SetText(window.HtmlSourceView(), IDC_HTML_SOURCE, Wide(c.typed));
                  window.Command(ID_COMPOSE_SAVE);
                },
                [&] { window.Command(ID_COMPOSE_CLOSE); }});
  }
  EXPECT_EQ(ReadJobFiles().html, c.stored);
  Window reopened;
  reopened.m_nJobNo = job_no;
  CString shown;
  reopened.Run({[&] {
    shown = Text(reopened.HtmlSourceView(), IDC_HTML_SOURCE);
    reopened.Command(ID_COMPOSE_CLOSE);
  }});
  // The stored bytes must be decoded by the same charset they were written in. For Latin1 the
  // single byte FC has to come back as ü, which is the two bytes C3 BC in the UTF-8 compared here.
  EXPECT_EQ(shown.ToUtf8(), c.typed);
}

// In the Latin1 case ü and ß are stored as the single bytes FC and DF. The literal is split after
// \xDF because a hex escape takes in every hex digit that follows: joined up, the "e" of "Grüße"
// would be read as part of the escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, HtmlBodyCharset,
    testing::Values(CharsetCase{"Undeclared", "<p>Grüße € 中文 😀</p>", "<p>Grüße € 中文 😀</p>"},
                    CharsetCase{"Utf8", "<meta charset=\"utf-8\"><p>Grüße 😀</p>", "<meta charset=\"utf-8\"><p>Grüße 😀</p>"},
                    CharsetCase{"Latin1", "<meta charset=\"iso-8859-1\"><p>Grüße</p>",
                                "<meta charset=\"iso-8859-1\"><p>Gr\xFC\xDF" "e</p>"}),
    [](const testing::TestParamInfo<CharsetCase>& info) { return std::string(info.param.name); });

// A change on any page counts; the question offers Yes, No and Cancel.
struct CloseCase {
  const char* name;
  // The value 100 stands for the subject box, which sits on the window itself and not on a page.
  int page;  // where the change is made, -1 for none
  // The button given to the question. It plays no part when page is -1, as no box is expected
  // then.
  int answer;
  bool stays_open;
  // Whether the job's files must differ from the copies taken before the window opened.
  bool saved;
};

class CloseQuestion : public ComposeFixture, public testing::WithParamInterface<CloseCase> {};

TEST_P(CloseQuestion, AsksOnlyAfterAChangeAndWritesWhatTheAnswerSays) {
  const CloseCase& c = GetParam();
  MakeJob(torvane::kJobComposing);
  const JobFiles before = ReadJobFiles();
  Window window;
  window.m_nJobNo = job_no;
  // Has to live through the whole Run: it answers the box raised by the Close step and keeps a
  // record of what was shown.
  MessageBoxAnswer answer(c.answer);
  const INT_PTR result = window.Run({
      [&] {
        switch (c.page) {
          case kPageText: window.Type(window.m_pageText.m_editText.m_hWnd, L"!"); break;
          // The source editor is looked up by its control id in the HTML page's source view, while
          // the text page offers its editor as a member.
          case kPageHtml: window.Type(::GetDlgItem(window.HtmlSourceView().m_hWnd, IDC_HTML_SOURCE), L"!"); break;
          case kPageMore: window.SetText(window.m_pageMore, IDC_MORE_CC, L"cc@example.test"); break;
          case kPageJob: window.SetText(window.m_pageJob, IDC_JOBPAGE_NAME, L"Renamed"); break;
          case 100: window.SetText(window, IDC_COMPOSE_SUBJECT, L"New subject"); break;
          default: break;
        }
      },
      [&] { window.Command(ID_COMPOSE_CLOSE); },
  });
  // Exactly one box after a change and none without: a second question, or one for an untouched
  // job, fails here.
  EXPECT_EQ(answer.boxes().size(), c.page < 0 ? 0u : 1u);
  if (!answer.boxes().empty()) {
    EXPECT_EQ(answer.boxes()[0].text, L"You haven't saved modification to the mailing job.\r\nDo you want to save it?");
  }
  // Run gives kStuck when the steps are used up and the window is still open. With IDCANCEL the
  // close is called off, so the result is kStuck and stays_open is true; with IDYES or IDNO both
  // sides are false.
  EXPECT_EQ(result == kStuck, c.stays_open);
  if (c.saved) {
    // Here it is enough that something was written. Which field lands in which file is checked by
    // the field test above.
    EXPECT_NE(ReadJobFiles(), before);
  } else {
    EXPECT_EQ(ReadJobFiles(), before);
  }
  // After Cancel the window is still editing the job, so its working files are looked for only
  // when it has closed.
  if (!c.stays_open) {
    EXPECT_TRUE(WorkingFilesGone());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CloseQuestion,
    testing::Values(CloseCase{"Unchanged", -1, IDYES, false, false},
                    CloseCase{"TextBodyNo", kPageText, IDNO, false, false},
                    CloseCase{"HtmlBodyCancel", kPageHtml, IDCANCEL, true, false},
                    CloseCase{"MailSettingsYes", kPageMore, IDYES, false, true},
                    CloseCase{"JobPropertyCancel", kPageJob, IDCANCEL, true, false},
                    CloseCase{"SubjectYes", 100, IDYES, false, true},
                    CloseCase{"SubjectNo", 100, IDNO, false, false}),
    [](const testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

// A save that fails writes nothing and keeps the window; Send then sends nothing.
struct FailedSaveCase {
  const char* name;
  // Picks the window that owns field_id: kPageJob gives the job page, and any other value gives
  // the compose window itself.
  int field_page;  // the page of the bad field; 100 for the subject
  int field_id;
  const WCHAR* value;
  // Save, Close or Send: each of the three leads to a save that has to refuse the bad field.
  UINT command;
};

class FailedSave : public ComposeFixture, public testing::WithParamInterface<FailedSaveCase> {};

TEST_P(FailedSave, KeepsTheWindowWritesNothingAndSendsNothing) {
  const FailedSaveCase& c = GetParam();
  MakeJob(torvane::kJobComposing);
  const JobFiles before = ReadJobFiles();
  Window window;
  window.m_nJobNo = job_no;
  // Yes matters for the Close cases, where it leads from the question into the save that must
  // fail. No would close the window without trying to save.
  MessageBoxAnswer answer(IDYES);
  const INT_PTR result = window.Run({
      [&] {
        // A good edit goes in beside the bad field. If the save wrote the body before finding the
        // bad field, the comparison with the earlier files would show it.
        window.SetText(window.m_pageText, IDC_COMPOSE_TEXT_BODY, L"typed work");
        // The cast gives both branches of the conditional the common type CWnd&. The job page and
        // the window are different classes, and neither converts to the other.
        CWnd& page = c.field_page == kPageJob ? static_cast<CWnd&>(window.m_pageJob) : window;
        window.SetText(page, c.field_id, c.value);
      },
      [&] { window.Command(c.command); },
  });
  EXPECT_EQ(result, kStuck) << "the window stayed open";
  EXPECT_EQ(ReadJobFiles(), before);
  // Send posts its command to the main window after a save that worked, so a refused save must
  // leave this list empty.
  EXPECT_TRUE(window.posted.empty());
}

// Blank covers both the empty string and spaces alone. In ThreadsNotANumberSend, for instance,
// "many" goes into the threads box, Send is refused, Run ends with kStuck, the files match and
// nothing is posted.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailedSave,
    testing::Values(FailedSaveCase{"BlankSubjectSave", 100, IDC_COMPOSE_SUBJECT, L"   ", ID_COMPOSE_SAVE},
                    FailedSaveCase{"BlankSubjectClose", 100, IDC_COMPOSE_SUBJECT, L"", ID_COMPOSE_CLOSE},
                    FailedSaveCase{"BlankSubjectSend", 100, IDC_COMPOSE_SUBJECT, L" ", ID_JOB_SEND},
                    FailedSaveCase{"BlankJobNameSend", kPageJob, IDC_JOBPAGE_NAME, L"  ", ID_JOB_SEND},
                    FailedSaveCase{"ThreadsNotANumberClose", kPageJob, IDC_JOBPAGE_THREADS, L"many", ID_COMPOSE_CLOSE},
                    FailedSaveCase{"ThreadsNotANumberSend", kPageJob, IDC_JOBPAGE_THREADS, L"many", ID_JOB_SEND}),
    [](const testing::TestParamInfo<FailedSaveCase>& info) { return std::string(info.param.name); });

// With its account gone and none left to fill in, the job's settings cannot be written: Save says so and points at
// the From chooser instead of passing it over.
TEST_F(ComposeWindow, SaveThatCannotWriteTheJobSaysSo) {
  MakeJob(torvane::kJobComposing);
  gui_test::RemoveTree(torvane::DataFilePath("", ".acc", account_no, torvane::kJobsFolder));
  // The case depends on this: with an account left, the window could fill it in and the save might
  // go through.
  ASSERT_EQ(torvane::ListAccounts(), 0);
  Window window;
  window.m_nJobNo = job_no;
  std::vector<ShownBox> boxes;
  // Starts as TRUE so that the test fails if the step that sets it is never reached.
  BOOL saved = TRUE;
  bool from_focused = false;
  window.Run({[&] { window.SetText(window.m_pageJob, IDC_JOBPAGE_NAME, L"Renamed"); },
              [&] {
                // Lives for this step alone, so the boxes are copied out before it goes.
                MessageBoxAnswer answer(IDOK);
                saved = window.SaveComposeJob();
                boxes = answer.boxes();
                // Read before EndDialog, because closing the window takes the focus away from the
                // chooser.
                from_focused = ::GetFocus() == ::GetDlgItem(window.m_hWnd, IDC_COMPOSE_FROM);
                // Ends the dialog directly and not through the Close command, so the unsaved
                // rename raises no question after the save under test.
                window.EndDialog(IDOK);
              }});
  EXPECT_FALSE(saved);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.Find(L"could not be saved"), -1) << boxes[0].text.ToUtf8();
  EXPECT_TRUE(from_focused);
  torvane::JobRecord job;
  torvane::LoadJob(job_no, &job);
  EXPECT_EQ(job.JobName, "Spring");
}

// The job's file cannot be written (a folder stands in its place): Save says so and replaces no body, so that
// closing with No leaves the job exactly as it was before the window opened.
TEST_F(ComposeWindow, ASaveTheJobsFileDoesNotTakeReplacesNoBody) {
  MakeJob(torvane::kJobComposing);
  const JobFiles before = ReadJobFiles();
  const torvane::compose::ComposeFiles files = torvane::compose::ComposeFilesOf(job_no);
  Window window;
  window.m_nJobNo = job_no;
  std::vector<ShownBox> boxes;
  JobFiles after_save;
  std::vector<std::string> left_beside;
  window.Run({
      [&] {
        window.SetText(window, IDC_COMPOSE_SUBJECT, L"Autumn");
        window.SetText(window.m_pageText, IDC_COMPOSE_TEXT_BODY, L"New words");
        window.SetText(window.HtmlSourceView(), IDC_HTML_SOURCE, L"<p>New rich words</p>");
      },
      [&] {
        // The folder takes the file's place only now, after the window has opened and the edits
        // are typed. A failing ASSERT inside a step leaves that step alone; the later steps still
        // run.
        ASSERT_TRUE(gui_test::MakeUndeletable(files.job_file));
        MessageBoxAnswer answer(IDOK);
        window.Command(ID_COMPOSE_SAVE);
        boxes = answer.boxes();
        // The job's file cannot be read while a folder stands in its place, so its earlier content
        // is filled in. The comparison after Run therefore judges the two bodies only.
        after_save = {before.job, File(files.job_text), File(files.job_html)};
        for (const std::string& name : platform::FolderNames(torvane::DataPath("", torvane::kJobsFolder))) {
          // The size test comes first because size() - 4 would wrap round for short names such as
          // "." and compare would throw. For "body.tmp", 8 characters, the comparison starts at 4
          // and matches.
          if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) left_beside.push_back(name);
        }
        // The job's file comes back; closing without saving keeps the bodies as they are.
        gui_test::RemoveTree(files.job_file);
        ASSERT_TRUE(gui_test::WriteFile(files.job_file, before.job));
      },
      [&] {
        // The failed save leaves the changes unsaved, so Close asks again. This second answer says
        // No, and its box is not counted in boxes, which was copied during the save.
        MessageBoxAnswer answer(IDNO);
        window.Command(ID_COMPOSE_CLOSE);
      },
  });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, L"The message could not be saved: the job's file cannot be written.");
  EXPECT_EQ(after_save, before) << "no body replaced by the failed save";
  EXPECT_TRUE(left_beside.empty());
  // Now the job's file is compared as well, since its content was put back before the close.
  EXPECT_EQ(ReadJobFiles(), before);
  EXPECT_TRUE(WorkingFilesGone());
}

TEST_F(ComposeWindow, BlankJobNameBringsTheJobPageForward) {
  MakeJob(torvane::kJobComposing);
  Window window;
  window.m_nJobNo = job_no;
  // No page has the number -1, so a step that is never reached cannot pass as the right page.
  int page = -1;
  bool job_page_visible = false;
  window.Run({[&] { window.SetText(window.m_pageJob, IDC_JOBPAGE_NAME, L""); },
              [&] { window.Command(ID_COMPOSE_SAVE); },
              [&] {
                // Looked at one step after the Save command. The page number and the visibility
                // are both checked, since the tab could change without its page being shown.
                page = window.CurrentPage();
                job_page_visible = window.m_pageJob.IsWindowVisible() != FALSE;
                window.EndDialog(IDOK);
              }});
  EXPECT_EQ(page, kPageJob);
  EXPECT_TRUE(job_page_visible);
}

TEST_F(ComposeWindow, SendSavesClosesAndPostsSendToTheMainWindow) {
  MakeJob(torvane::kJobComposing);
  Window window;
  window.m_nJobNo = job_no;
  const INT_PTR result = window.Run({
      [&] { window.SetText(window, IDC_COMPOSE_SUBJECT, L"Sent subject"); },
      [&] { window.Command(ID_JOB_SEND); },
  });
  EXPECT_EQ(result, IDOK);
  // Exactly one command, posted once. The result IDOK above shows that the window closed too.
  EXPECT_EQ(window.posted, std::vector<UINT>{ID_JOB_SEND});
  torvane::JobMessageRecord message;
  torvane::LoadJobMessage(job_no, &message);
  EXPECT_EQ(message.Subject, "Sent subject");
}

TEST_F(ComposeWindow, CtrlSSavesThroughTheWindowsAccelerator) {
  MakeJob(torvane::kJobComposing);
  Window window;
  window.m_nJobNo = job_no;
  window.Run({
      [&] { window.SetText(window, IDC_COMPOSE_SUBJECT, L"Saved by key"); },
      [&] {
        BYTE keys[256] = {};
        ::GetKeyboardState(keys);
        // The high bit of an entry marks the key as down. The rest of the array is read first and
        // written back unchanged. The S key is then posted, not sent, because accelerators are
        // translated in the message loop, which a sent message would bypass.
        keys[VK_CONTROL] = 0x80;
        ::SetKeyboardState(keys);
        ::PostMessageW(window.m_editSubject.m_hWnd, WM_KEYDOWN, 'S', 1);
      },
      [&] {
        BYTE keys[256] = {};
        ::GetKeyboardState(keys);
        // Ctrl is released one step later: the posted key is still in the queue when its own step
        // ends, and must find Ctrl down. Left down, it would affect the key presses that follow on
        // this thread.
        keys[VK_CONTROL] = 0;
        ::SetKeyboardState(keys);
        // Ends without the Close command, so nothing but the key press can have saved the subject.
        window.EndDialog(IDOK);
      },
  });
  torvane::JobMessageRecord message;
  torvane::LoadJobMessage(job_no, &message);
  EXPECT_EQ(message.Subject, "Saved by key");
}

// A job that is sending, paused or finished is shown read-only: no edit, save, clear, merge field, key or close
// changes a file; only Preview, Close and, for a finished job, Resend stay on the toolbar.
class ReadOnly : public ComposeFixture, public testing::WithParamInterface<int> {};

TEST_P(ReadOnly, RefusesEveryChange) {
  const int status = GetParam();
  // HTML only: closing a composing job of that format would reset its text body.
  MakeJob(status, torvane::kMailHtml);
  const JobFiles before = ReadJobFiles();
  Window window;
  window.m_nJobNo = job_no;
  // Yes is the answer that would do harm: if a question did appear, it would ask for a save, and
  // the files compared at the end would show it.
  MessageBoxAnswer answer(IDYES);
  std::vector<BOOL> enabled;
  CString subject, text;
  const INT_PTR result = window.Run({
      [&] {
        window.Type(window.m_editSubject.m_hWnd, L"typed");
        window.Type(window.m_pageText.m_editText.m_hWnd, L"typed");
        window.Type(::GetDlgItem(window.HtmlSourceView().m_hWnd, IDC_HTML_SOURCE), L"typed");
        // Called directly with the subject box as its target, so the call itself has to refuse the
        // insertion.
        window.ApplyMergeFieldChoice({500, L"(%Email Address%)"}, window.m_editSubject.m_hWnd);
        CToolBarCtrl& bar = window.m_toolbar.GetToolBarCtrl();
        // The order in which the states are collected is the order of the expected list below: ten
        // toolbar buttons, three controls of the window, then one control each from the mail
        // settings and job pages, 15 in all.
        for (UINT id : {ID_JOB_SEND, ID_COMPOSE_CLEAR, ID_COMPOSE_COPY, ID_COMPOSE_CUT, ID_COMPOSE_PASTE,
                        ID_COMPOSE_ATTACH, ID_COMPOSE_PREVIEW, ID_COMPOSE_EXCLUDE, ID_COMPOSE_SAVE, ID_COMPOSE_CLOSE}) {
          // BOOL is an int and the vectors are compared by value, so a nonzero result is brought
          // to exactly TRUE.
          enabled.push_back(bar.IsButtonEnabled(id) ? TRUE : FALSE);
        }
        for (int id : {IDC_COMPOSE_FROM, IDC_COMPOSE_FORMAT, IDC_COMPOSE_PRIORITY}) {
          enabled.push_back(::IsWindowEnabled(::GetDlgItem(window.m_hWnd, id)));
        }
        enabled.push_back(::IsWindowEnabled(::GetDlgItem(window.m_pageMore.m_hWnd, IDC_MORE_ATTACH)));
        enabled.push_back(::IsWindowEnabled(::GetDlgItem(window.m_pageJob.m_hWnd, IDC_JOBPAGE_THREADS)));
      },
      [&] { window.Command(ID_COMPOSE_SAVE); },
      [&] { window.Command(ID_COMPOSE_CLEAR); },
      [&] {
        // Read after the typing, the merge field, Save and Clear, so one comparison covers all
        // four attempts.
        subject = Text(window, IDC_COMPOSE_SUBJECT);
        text = Text(window.m_pageText, IDC_COMPOSE_TEXT_BODY);
        window.Command(ID_COMPOSE_CLOSE);
      },
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_TRUE(answer.boxes().empty()) << "nothing to ask: nothing can be saved";
  EXPECT_EQ(subject, L"Hello");
  EXPECT_EQ(text, L"Dear reader,\r\nthe text body.");
  // The first toolbar button is enabled for a finished job alone. For a sending or paused job the
  // same entry must be FALSE.
  const BOOL send = status == torvane::kJobFinished;
  EXPECT_EQ(enabled, (std::vector<BOOL>{send, FALSE, FALSE, FALSE, FALSE, FALSE, TRUE, FALSE, FALSE, TRUE,
                                        FALSE, FALSE, FALSE, FALSE, FALSE}));
  EXPECT_EQ(ReadJobFiles(), before) << "nothing saved and no body reset";
  EXPECT_TRUE(WorkingFilesGone());
}

// Without a name function GoogleTest numbers the cases: 0 is sending, 1 paused and 2 finished.
INSTANTIATE_TEST_SUITE_P(Statuses, ReadOnly,
                         testing::Values(torvane::kJobSending, torvane::kJobPaused, torvane::kJobFinished));

TEST_F(ComposeWindow, ReadOnlyCtrlSSavesNothingAndResendOfAFinishedJobPostsWithoutSaving) {
  MakeJob(torvane::kJobFinished);
  const JobFiles before = ReadJobFiles();
  Window window;
  window.m_nJobNo = job_no;
  CString label;
  window.Run({
      [&] {
        label = window.m_toolbar.GetButtonText(0);
        // This gives Ctrl+S and Resend something they could wrongly save; the files compared at
        // the end must not contain it.
        window.SetText(window.m_pageMore, IDC_MORE_CC, L"cc@example.test");  // disabled, but a program may try
        BYTE keys[256] = {};
        ::GetKeyboardState(keys);
        keys[VK_CONTROL] = 0x80;
        ::SetKeyboardState(keys);
        ::PostMessageW(window.m_pageText.m_editText.m_hWnd, WM_KEYDOWN, 'S', 1);
      },
      [&] {
        BYTE keys[256] = {};
        ::GetKeyboardState(keys);
        keys[VK_CONTROL] = 0;
        ::SetKeyboardState(keys);
        // The command goes in as ID_JOB_SEND and is expected to be posted as ID_JOB_RESEND,
        // because the job is finished. Ctrl is up again by then.
        window.Command(ID_JOB_SEND);
      },
  });
  EXPECT_EQ(label, L"Resend");
  EXPECT_EQ(window.posted, std::vector<UINT>{ID_JOB_RESEND});
  EXPECT_EQ(ReadJobFiles(), before);
}

// Closing resets the body that the saved format does not use, never one it uses.
struct ResetCase {
  const char* name;
  // The format in the job's file when the window opens, and the one that decides which body is
  // reset.
  int stored;
  int shown;  // the format chosen in the window and not saved; -1 to leave it
  bool text_reset;
  bool html_reset;
};

class ResetOnClose : public ComposeFixture, public testing::WithParamInterface<ResetCase> {};

TEST_P(ResetOnClose, FollowsTheSavedFormat) {
  const ResetCase& c = GetParam();
  MakeJob(torvane::kJobComposing, c.stored);
  const JobFiles before = ReadJobFiles();
  Window window;
  window.m_nJobNo = job_no;
  // No keeps a format chosen in the window from being saved, so the stored one still applies at
  // the close.
  MessageBoxAnswer answer(IDNO);
  window.Run({[&] {
                if (c.shown >= 0) window.ChooseFormat(c.shown);
              },
              [&] { window.Command(ID_COMPOSE_CLOSE); }});
  const torvane::compose::ComposeFiles files = torvane::compose::ComposeFilesOf(job_no);
  const JobFiles after = ReadJobFiles();
  // A reset text body equals the blank text file byte for byte, and one that is not reset keeps
  // its earlier bytes.
  EXPECT_EQ(after.text, c.text_reset ? File(files.blank_text) : before.text);
  // For HTML the reset is seen as a difference from the earlier body, and the check below then
  // looks for the charset the new body declares.
  EXPECT_EQ(after.html != before.html, c.html_reset);
  if (c.html_reset) {
    EXPECT_NE(after.html.find("charset=utf-8"), std::string::npos) << after.html;
  }
}

// In TextOnlyShownAsBothUnsaved the window shows both bodies, but the job still says text only, so
// the HTML body is reset and the text kept. BothShownAsHtmlOnlyUnsaved is the reverse: the text
// body is hidden but still in use, so neither is reset.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResetOnClose,
    testing::Values(ResetCase{"HtmlOnly", torvane::kMailHtml, -1, true, false},
                    ResetCase{"TextOnly", torvane::kMailText, -1, false, true},
                    ResetCase{"Both", torvane::kMailHtmlAndText, -1, false, false},
                    ResetCase{"BothShownAsHtmlOnlyUnsaved", torvane::kMailHtmlAndText, torvane::kMailHtml, false, false},
                    ResetCase{"TextOnlyShownAsBothUnsaved", torvane::kMailText, torvane::kMailHtmlAndText, false,
                              true}),
    [](const testing::TestParamInfo<ResetCase>& info) { return std::string(info.param.name); });

// The body tabs follow the format; the other pages stay.
struct FormatCase {
  const char* name;
  int stored;
  // The page to click before the format changes, which shows whether the change moves the user
  // away from it.
  int page_before;  // -1: as opened
  int chosen;       // -1: the format as opened
  // The tab labels from left to right, so a wrong order fails as well as a missing tab.
  std::vector<CString> tabs;
  int page_after;
};

class FormatTabs : public ComposeFixture, public testing::WithParamInterface<FormatCase> {};

TEST_P(FormatTabs, FollowTheFormat) {
  const FormatCase& c = GetParam();
  MakeJob(torvane::kJobComposing, c.stored);
  Window window;
  window.m_nJobNo = job_no;
  MessageBoxAnswer answer(IDNO);
  std::vector<CString> tabs;
  int page = -1;
  bool only_that_page_visible = false;
  window.Run({[&] {
                if (c.page_before >= 0) window.ClickTab(c.page_before);
              },
              [&] {
                if (c.chosen >= 0) window.ChooseFormat(c.chosen);
              },
              [&] {
                for (int i = 0; i < window.m_tabs.GetItemCount(); ++i) tabs.push_back(window.m_tabs.GetItemText(i));
                // The page is asked for by its page number, since tab positions shift when a body
                // tab goes: with text only, the first tab belongs to kPageText and not to
                // kPageHtml.
                page = window.CurrentPage();
                only_that_page_visible = true;
                for (int p = kPageHtml; p <= kPageTest; ++p) {
                  // Each page must be visible exactly when it is the current one. A hidden page
                  // that is not current gives false == false, which passes; a single mismatch
                  // turns the result false for good.
                  only_that_page_visible &= (window.PageWindow(p)->IsWindowVisible() != FALSE) == (p == page);
                }
                window.Command(ID_COMPOSE_CLOSE);
              }});
  EXPECT_EQ(tabs, c.tabs);
  EXPECT_EQ(page, c.page_after);
  EXPECT_TRUE(only_that_page_visible);
}

// Leaving out the text body from the mail settings page leads to the HTML page, though the
// settings tab is still there. Adding a body while on the job page leaves that page in front.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatTabs,
    testing::Values(
        FormatCase{"BothOpensOnTheHtmlPage", torvane::kMailHtmlAndText, -1, -1,
                   {L"HTML Message", L"TEXT Message", L"Mail Settings", L"Job Property", L"Mailing Test"}, kPageHtml},
        FormatCase{"TextOnly", torvane::kMailHtmlAndText, -1, torvane::kMailText,
                   {L"TEXT Message", L"Mail Settings", L"Job Property", L"Mailing Test"}, kPageText},
        FormatCase{"BothToHtmlOnMailSettings", torvane::kMailHtmlAndText, kPageMore, torvane::kMailHtml,
                   {L"HTML Message", L"Mail Settings", L"Job Property", L"Mailing Test"}, kPageHtml},
        FormatCase{"HtmlToBothKeepsThePage", torvane::kMailHtml, kPageJob, torvane::kMailHtmlAndText,
                   {L"HTML Message", L"TEXT Message", L"Mail Settings", L"Job Property", L"Mailing Test"}, kPageJob}),
    [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace compose_test
