// CTorvaneDlgJob: the message-preview pane below the job list. It shows the shown job's sender, recipients, subject
// and body (the HTML page in the web view, or the plain text) and offers the job buttons, whose commands go to the
// main window, which acts on its selected job.
#pragma once

#include "platform/ui/gdi.h"
#include "torvane/controls/small/edit_prompt.h"
#include "torvane/controls/web_host/html_edit_ctrl.h"
#include "torvane/main/panes/pane_dialog.h"

class CTorvaneDlgJob : public CPaneDialog {
 public:
  explicit CTorvaneDlgJob(CWnd* parent = nullptr);

  // Shows the job (0 or a job that cannot be read: empty fields and the "New..." button). workers_live: the engine
  // still has workers on the job (a paused job finishing its messages in flight); Reset and Delete stay off until
  // they are gone, as both remove files the workers still write.
  void ShowJob(int job_no, BOOL workers_live = FALSE);
  int ShownJob() const { return m_nJobNo; }
  // The page the web view was last sent to ("about:blank" when none); the text body shows instead when IsTextShown.
  const CString& ShownPage() const { return m_strPage; }
  BOOL IsTextShown() const;
  // How often the web view was sent to a page: each time it loads again and loses its scroll.
  int NavigationCount() const { return m_nNavigations; }
  CHtmlEditCtrl2& Browser() { return m_browser; }

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnFirstButton();
  void OnReset();
  void OnClone();
  void OnDelete();

  DECLARE_MESSAGE_MAP()

 private:
  void ShowPage(const CString& page);

  CHtmlEditCtrl2 m_browser;
  CFont m_fontLabel;
  CXEditPrompt m_editText;
  int m_nJobNo = 0;
  CString m_strPage;
  int m_nNavigations = 0;
};
