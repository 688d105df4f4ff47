// The export wizard: what to export (all rows or the selected ones), which columns, and where to; Finish leaves the
// choices for the caller, which writes the file.
#pragma once

#include "platform/ui/gdi.h"
#include "platform/ui/property_sheet.h"
#include "torvane/dialogs/wizard_frame.h"
#include "torvane/controls/small/check_combo_box.h"
#include "torvane/controls/small/foo_button.h"
#include "torvane/controls/bars/vista_bar.h"
#include "torvane/tools/export_file.h"

class CSortListCtrl;
class CDlgExport;

class CDlgExportBegin : public CPropertyPage {
 public:
  explicit CDlgExportBegin(CDlgExport* wizard);
  CDlgExport* m_pWizard;
  CVistaBar m_header;
  int m_nChoice = 0;  // 0 every row, 1 the selected rows

  void UpdateRowCount();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnSetActive() override;
  void OnChoiceChange();
  DECLARE_MESSAGE_MAP()
};

class CDlgExportColumn : public CPropertyPage {
 public:
  explicit CDlgExportColumn(CDlgExport* wizard);
  CDlgExport* m_pWizard;
  CVistaBar m_header;
  CCheckComboBox m_columns;
  int m_bSelectAll = 1;

  // True when the page has no window yet or at least one column is ticked; else the focus goes to the columns.
  bool ValidateColumns();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnSetActive() override;
  LRESULT OnWizardNext() override;
  void OnColumnsChange();
  void OnSelectAll();
  DECLARE_MESSAGE_MAP()
};

class CDlgExportOutput : public CPropertyPage {
 public:
  explicit CDlgExportOutput(CDlgExport* wizard);
  CDlgExport* m_pWizard;
  CVistaBar m_header;
  CExtFooButton m_browse;
  CString m_strPath;
  int m_bAutoOpen = 1;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnSetActive() override;
  void OnBrowse();
  DECLARE_MESSAGE_MAP()
};

class CDlgExport : public CWizardSheet {
 public:
  explicit CDlgExport(CWnd* parent = nullptr);

  CFont m_fontBold;
  CDlgExportBegin m_pageBegin;
  CDlgExportColumn m_pageColumn;
  CDlgExportOutput m_pageOutput;
  int m_nAutoOpen = 1;
  // Counts and headings from the list; the choices made at Finish. Its output path holds the wizard's name until
  // then (the output page builds its default file name from it).
  torvane::ExportChoices m_choices;

 protected:
  // The checks of the three pages, then the choices kept for the caller; false keeps the wizard open.
  bool FinishWizard() override;
};

namespace torvane {

// The name as part of a file name: each character a file name cannot hold (path separators, control characters,
// < > : " | ? *) as "_", a run of dots as one dot, no dots or spaces at the end.
CString FileTitleFromName(const CString& name);

// The default output file: the user's documents folder, today's date and the name ("" for none) made fit for a file
// name.
CString DefaultExportPath(const CString& name);

// The whole export of a table: the wizard (when it has columns, and rows when rows_required), the file written,
// then opened when the user asked for it; a file that cannot be written is reported. name: the wizard's name.
void RunExport(CWnd* owner, ExportSource& source, const CString& name, bool rows_required);
void RunExport(CWnd* owner, CSortListCtrl& list, const CString& name, bool rows_required);

}  // namespace torvane
