// The program's main window: a dialog on template 102 whose modal loop is the program's main loop. It lists the
// mailing jobs with their state and progress and keeps a job's row, the job buttons and the panes in step with the
// stored job.
#pragma once

#include "platform/ui/dialog.h"
#include "platform/ui/image_list.h"
#include "torvane/controls/control_anchoring.h"
#include "torvane/controls/custom_tab_ctrl.h"
#include "torvane/controls/sort_list_ctrl.h"
#include "torvane/main/job_row.h"

class CTorvaneDlg : public CDialog {
 public:
  // What RefreshJobRow does to the job's row before filling it.
  enum RowMode : int { kAddRow = 0, kFillRow = 1, kRemoveRow = 2 };

  explicit CTorvaneDlg(CWnd* parent = nullptr);

  // The title: the product name and its version.
  void UpdateWindowTitle();
  // The one routine that shows a job: its row (added, filled or removed by mode), the job buttons, the panes and
  // the status text. With select, the row becomes the only selected row and is scrolled into view.
  void RefreshJobRow(int job_no, int mode, BOOL select);

  CSortListCtrl& JobList() { return m_listJobs; }
  CCustomTabCtrl& PaneTabs() { return m_tabPanes; }
  CImageList& JobStatusImages() { return m_imageJobStatus; }
  // The job buttons and status text of the job shown last.
  const torvane::JobButtonStates& ShownJobButtons() const { return m_shownButtons; }
  const CString& ShownStatusText() const { return m_shownStatus; }
  int ShownJob() const { return m_shownJob; }

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  // Enter and Escape do not end the program; Exit does.
  void OnOK() override {}
  void OnCancel() override {}
  void OnMainExit();
  void OnClose() { OnMainExit(); }
  HCURSOR OnQueryDragIcon() { return m_hIcon; }
  void OnSize(UINT type, int cx, int cy);
  void OnGetMinMaxInfo(MINMAXINFO* info);

  DECLARE_MESSAGE_MAP()

 private:
  void SetUpJobList();
  void SetUpPaneTabs();
  void LayOutJobList();
  void ListStoredJobs();

  ControlAnchoring m_anchoring;
  HACCEL m_hAccel = nullptr;
  CImageList m_imageJobStatus;
  CSortListCtrl m_listJobs;
  CCustomTabCtrl m_tabPanes;
  HICON m_hIcon;
  CStatic m_staticPanes;
  int m_keyNavPending = 0;

  int m_shownJob = 0;
  torvane::JobButtonStates m_shownButtons;
  CString m_shownStatus;
};
