// A data folder with one account, one recipients list of three people and one job, and the compose window run
// modally on that job with a script of user actions.
#pragma once

#include "tests/gui/support/gtest_winelib.h"

#include "tests/gui/support/loop_script.h"
#include "tests/gui/support/test_files.h"
#include "torvane/compose/compose_dlg.h"
#include "torvane/compose/html/compose_html_page.h"
#include "torvane/core/store/job_file.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace compose_test {

// Everything the window may write: the job's file, its bodies and the working copies.
struct JobFiles {
  std::string job, text, html;
  bool operator==(const JobFiles&) const = default;
};

inline void PrintTo(const JobFiles& files, std::ostream* out) {
  *out << "\n[job]\n" << files.job << "\n[text]\n" << files.text << "\n[html]\n" << files.html << "\n";
}

// Text no ANSI code page holds in full.
inline constexpr char kWorldText[] = "Grüße € 中文 😀";

// The compose window with the helpers a script uses.
class Window : public torvane::compose::CDlgCompose {
 public:
  // Runs the window; the result is kStuck when the script ended and the window was still open.
  INT_PTR Run(std::vector<LoopScript::Step> steps);
  void Command(UINT id) { SendMessage(WM_COMMAND, id, 0); }
  void Type(HWND edit, const CString& text);
  void SetText(CWnd& page, int id, const CString& text);
  void ChooseFormat(int format);
  void ClickTab(int page);
  // The HTML body page switched to its source view, whose edit (IDC_HTML_SOURCE) holds the body as text: without
  // a web engine (the null driver) it is the one view of the body that can be typed into and read.
  CDlgComposeHtml& HtmlSourceView();
  // The posted commands that reached the command target while the window ran.
  std::vector<UINT> posted;
};

class ComposeFixture : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The job's number; status as stored.
  int MakeJob(int status, int mail_type = torvane::kMailHtmlAndText);
  // The job's list becomes one on the SQLite database's table "people" (gui_test::HeldDatabase makes it); its number.
  int UseDatabaseList(const std::string& database);
  JobFiles ReadJobFiles() const;
  std::string File(const std::string& path) const;
  bool WorkingFilesGone() const;

  std::unique_ptr<gui_test::TempFolder> data;
  std::string dbi_copy;
  int account_no = 0;
  int list_no = 0;
  int job_no = 0;
};

}  // namespace compose_test
