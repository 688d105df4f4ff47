// CTorvaneDlgLog: the system-log pane. Its edit receives the mailing engine's log text (the main window gives the
// edit's handle to the engine); the label names the shown job's log file, one button opens that file (or the logs
// folder) and one clears the text.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/gdi.h"
#include "torvane/controls/small/foo_button.h"
#include "torvane/controls/html_text/pp_tooltip.h"
#include "torvane/main/panes/pane_dialog.h"

#include <functional>
#include <string>
#include <utility>

class CTorvaneDlgLog : public CPaneDialog {
 public:
  explicit CTorvaneDlgLog(CWnd* parent = nullptr);

  void ShowJob(int job_no);
  int ShownJob() const { return m_nJobNo; }
  // The edit the engine writes its log into.
  CEdit& LogEdit() { return m_editLog; }
  // What else the clear button empties: where the pane's text comes from.
  void SetOnClear(std::function<void()> on_clear) { m_onClear = std::move(on_clear); }

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT ctl_color);
  void OnClearLog();
  void OnOpenLog();
  // Hands a file or folder to the desktop's opener.
  virtual void OpenWithShell(const std::string& path);

  DECLARE_MESSAGE_MAP()

 private:
  CFont m_fontLabel;
  CPPToolTip m_tooltip;
  CEdit m_editLog;
  CExtFooButton m_buttonClear;
  CExtFooButton m_buttonOpen;
  int m_nJobNo = 0;
  std::function<void()> m_onClear;
};
