// CTorvaneDlgRpt: the report pane on the "Mailing Report" tab: the shown job's report page (built from the program's
// template into a page file of the job's own) in a web view, a button for a fresh page and one for the detailed
// report window.
#pragma once

#include "platform/win32/window_work.h"
#include "torvane/controls/small/foo_button.h"
#include "torvane/controls/web_host/html_edit_ctrl.h"
#include "torvane/controls/html_text/pp_tooltip.h"
#include "torvane/core/report/report_page.h"
#include "torvane/main/panes/pane_dialog.h"

#include <memory>

class CTorvaneDlgRpt : public CPaneDialog {
 public:
  explicit CTorvaneDlgRpt(CWnd* parent = nullptr);

  // Builds the job's report page and shows it. The page costs a pass over the job's report, made on a thread of its
  // own (a large report takes a noticeable time): the page comes when the count does, and until then the pane keeps
  // its page for the same job and shows none for another. A count overtaken by a newer call is dropped. The main
  // window calls this for the selected job only, when it is chosen or its status changes.
  void ShowReport(int job_no);
  // While the shown job sends: the page again from the totals the job keeps, when they changed since the page was
  // built. Cheap enough for every refresh of a sending job; the exact counts come with the next ShowReport. False when
  // the report was in use for long and the page was left as it was: ask again later. While a count runs the page is
  // left for the count.
  bool RefreshFigures();
  // The job asked for last; its page may still be on its way.
  int ShownJob() const { return m_nJobNo; }
  // Whether the last ShowReport's count has not reached the page yet.
  bool CountPending() const { return m_count.IsRunning(); }
  // The state of the last count: it expires once the pane has shown or dropped it and the count's thread has ended.
  std::weak_ptr<const void> CountInFlight() const { return m_count.InFlight(); }
  // The page the web view was last sent to.
  const CString& ShownPage() const { return m_strPage; }
  CHtmlEditCtrl2& Browser() { return m_browser; }

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnRefresh();
  void OnDetailedReport();
  void OnDestroy();

  DECLARE_MESSAGE_MAP()

 private:
  void ShowPage(const torvane::ReportFigures& figures);

  CHtmlEditCtrl2 m_browser;
  CExtFooButton m_buttonRefresh;
  CPPToolTip m_tooltip;
  int m_nJobNo = 0;
  CString m_strPage;
  torvane::ReportFigures m_figures;  // those of the page shown
  platform::win32::WindowWork m_count;  // the last ShowReport's, until its figures arrive
};
