// CTorvaneDlgLeft: the task pane in the task bar on the left: an HTML task text over a box of tips, both from the
// language file, whose links are verbs that the main window carries out.
#pragma once

#include "platform/ui/gdi.h"
#include "torvane/controls/html_text/pp_html_static.h"
#include "torvane/main/panes/pane_dialog.h"

class CTorvaneDlgLeft : public CPaneDialog {
 public:
  explicit CTorvaneDlgLeft(CWnd* parent = nullptr);

  // The task text from a section of the current language file (the main window loads "TorvaneDlgLeft2").
  void LoadTaskText(const CString& section);
  // The tips box on or off (the settings' tips of the day).
  void ShowTips(BOOL show);

  CPPHtmlStatic& TaskText() { return m_htmlTasks; }
  CPPHtmlStatic& Tips() { return m_htmlTips; }

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT ctl_color);

  DECLARE_MESSAGE_MAP()

 private:
  void LinkToMainWindow(CPPHtmlStatic& text);

  CPPHtmlStatic m_htmlTasks;
  CPPHtmlStatic m_htmlTips;
  CBrush m_brushPane;
};
