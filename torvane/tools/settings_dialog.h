// Preference settings: language, start at log-in and in the tray, the new-job wizard, the tips box; shows the data
// folder. OK writes the four switches in one replace of the settings file (the dialog stays open when it fails); the
// caller applies the language, the start at log-in and the tips box.
#pragma once

#include "platform/ui/dialog.h"
#include "torvane/controls/small/foo_button.h"
#include "torvane/controls/bars/vista_bar.h"

class CDlgSettings : public CDialog {
 public:
  explicit CDlgSettings(CWnd* parent = nullptr);

  int AutoMinimize = 0;
  int TipsOfTheDay = 0;
  int AutoRun = 0;
  int NoWizard = 0;
  CString Language;
  CString DataFolder;

  CExtFooButton m_browse;
  CVistaBar m_header;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OpenDataFolder();

  DECLARE_MESSAGE_MAP()
};
