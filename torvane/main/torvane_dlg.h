// The program's main window: a dialog on template 102 whose modal loop is the program's main loop. It lists the
// mailing jobs with their state and progress, offers the job commands, follows the engine's progress messages and
// keeps a job's row, the job buttons, the panes and the status bar in step with the stored job.
#pragma once

#include "platform/ui/dialog.h"
#include "platform/ui/image_list.h"
#include "torvane/controls/tabs/custom_tab_ctrl.h"
#include "torvane/controls/small/enum_fonts_runner.h"
#include "torvane/controls/small/sort_list_ctrl.h"
#include "torvane/main/ext_dlg_function.h"
#include "torvane/main/icon_cache.h"
#include "torvane/main/job_row.h"
#include "torvane/main/log_relay.h"
#include "torvane/main/panes/torvane_dlg_job.h"
#include "torvane/main/panes/torvane_dlg_log.h"
#include "torvane/main/panes/torvane_dlg_rpt.h"

#include <memory>
#include <string>
#include <vector>

class CTorvaneDlgLeft;

class CTorvaneDlg : public CDialog {
 public:
  // What RefreshJobRow does to the job's row before filling it.
  enum RowMode : int { kAddRow = 0, kFillRow = 1, kRemoveRow = 2 };
  enum Pane : int { kPreviewPane = 0, kReportPane = 1, kLogPane = 2 };
  // Timers of the window.
  static constexpr UINT_PTR IDT_JOBLIST_KEYNAV = 2001;
  static constexpr UINT_PTR IDT_FIRST_RUN = 2002;
  // Progress of sending jobs is gathered and shown at this pace, however fast the engine reports it.
  static constexpr UINT_PTR IDT_ENGINE_REFRESH = 2003;
  static constexpr UINT kEngineRefreshMs = 300;
  // The engine's log reaches the log pane at this pace.
  static constexpr UINT_PTR IDT_LOG_RELAY = 2004;
  static constexpr UINT kLogRelayMs = 300;

  explicit CTorvaneDlg(CWnd* parent = nullptr);
  ~CTorvaneDlg() override;

  // The title: the product name and its version.
  void UpdateWindowTitle();
  // The one routine that shows a job: its row (added, filled or removed by mode), the job buttons, the panes and
  // the status text. With select, the row becomes the only selected row and is scrolled into view.
  void RefreshJobRow(int job_no, int mode, BOOL select);
  int SetupMenuIcons();
  int SetupToolbarAndPanes();

  CSortListCtrl& JobList() { return m_listJobs; }
  CCustomTabCtrl& PaneTabs() { return m_tabPanes; }
  CImageList& JobStatusImages() { return m_imageJobStatus; }
  CExtDlgFunction& Chrome() { return m_chrome; }
  CIconCache& MenuIcons() { return m_menuIcons; }
  CWnd* PaneWindow(Pane pane) const;
  // The job buttons and status text of the job shown last.
  const torvane::JobButtonStates& ShownJobButtons() const { return m_shownButtons; }
  CString ShownStatusText() const;
  int ShownJob() const { return m_shownJob; }
  // The job number of the first selected row, 0 when none.
  int SelectedJob() const;
  // How often a row was filled from the store: the work the engine's messages cause.
  int RowRefreshCount() const { return m_rowRefreshes; }
  bool EngineStarted() const { return m_engineStarted; }
  // The edit the engine writes its log into, whose text the log pane takes.
  HWND EngineLogWindow() const { return m_logRelay.Edit(); }

  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  // Enter and Escape do not end the program; Exit does.
  void OnOK() override {}
  void OnCancel() override {}
  void OnMainExit();
  void OnMainHide();
  void OnTrayShowHide();
  void OnClose() { OnMainExit(); }
  void OnSysCommand(UINT id, LPARAM lparam);
  HCURSOR OnQueryDragIcon() { return m_hIcon; }
  int OnCreate(LPCREATESTRUCTW create);
  void OnDestroy();
  void OnPaint();
  void OnSize(UINT type, int cx, int cy);
  void OnGetMinMaxInfo(MINMAXINFO* info);
  void OnTimer(UINT_PTR id);
  void OnInitMenuPopup(CMenu* popup, UINT index, BOOL system_menu);
  void OnMeasureItem(int id, MEASUREITEMSTRUCT* measure);
  void OnDrawItem(int id, DRAWITEMSTRUCT* draw);
  LRESULT OnMenuChar(UINT character, UINT flags, CMenu* menu);

  void OnJobDelete();
  void OnJobSend();
  void OnJobPause();
  void OnJobReset();
  // Copy the selected job; set it up to be sent again and start it (torvane_dlg_clone.cpp).
  void OnJobClone();
  void OnJobResend();
  void OnHelpTopics();
  // F1 anywhere in the window opens the help, as Help F1 does.
  BOOL OnHelpInfo(HELPINFO*) {
    OnHelpTopics();
    return TRUE;
  }
  void OnHelpQuickStart();
  void OnPaneSwitch();
  void OnUpdateJobCommand(CCmdUI* ui);
  void OnJobListDblClk(NMHDR*, LRESULT* result);
  void OnJobListClick(NMHDR*, LRESULT* result);
  void OnJobListRClick(NMHDR*, LRESULT* result);
  void OnJobListKeyDown(NMHDR* header, LRESULT* result);
  void OnPaneTabChanged(NMHDR*, LRESULT* result);
  void OnHtmlLink(const WCHAR* text);

  // Commands that open a window (torvane_dlg_job_dialogs.cpp, torvane_dlg_tools.cpp).
  void OnJobNew();
  void OnJobCompose();
  void OnJobPreview();
  void OnJobReport();
  void OnToolsAccounts();
  void OnToolsRecipients();
  void OnToolsExclusion();
  void OnToolsMergeFields();
  void OnToolsPop3();
  void OnAccountNew();
  void OnListNew();
  void OnToolsSettings();
  void OnHelpAbout();
  // Task pane verbs.
  void ShowNextTip();
  void OnNewPop3Mailbox();

  DECLARE_MESSAGE_MAP()

 private:
  void SetUpJobList();
  void SetUpPaneTabs();
  void ListStoredJobs();
  void AddToolbarButtons();
  // The row's texts and image from the job and its stored totals.
  void FillJobRow(int row, const torvane::JobRecord& job);
  // The toolbar's job buttons and the status text of the shown job.
  void ApplyShownButtons();
  void RefreshShownJobOnTick(int job_no);
  // Whether the panes show the job as the store has it now: the same job, status and workers. job gets what was read.
  bool PanesShowAsStored(int job_no, torvane::JobRecord* job);
  void ShowPane(Pane pane);
  // The seams to the panes: made on the pane rectangle (-1 when one cannot be made), and told which job to show.
  int CreatePanes(const CRect& rect);
  void ShowJobInPanes(int job_no, bool workers_live);
  static bool WorkersLive(int job_no, int status);
  // Only the report pane, as its tab is chosen: the other panes show the job already.
  void ShowReportInPane(int job_no);
  // The task text the user sees, loaded once the panes are built (a title change leaves it alone).
  void LoadTaskPaneText();
  HWND LogEditWindow() const;
  static std::unique_ptr<CWnd> MakeTaskPane(CWnd* bar, UINT id);
  // Starts the engine once an account exists; the first send tries again when none existed at start-up.
  void EnsureEngineStarted();
  // An engine message about the job: its row is filled at the next refresh tick, not at once.
  void MarkJobDirty(int job_no);
  void RefreshDirtyJobs();
  // Lets the job's next progress post through to the window.
  void TakeJobProgress(int job_no);
  // The rule of a job command for the selected job (torvane/main/job_commands.h).
  bool JobCommandAllowed(UINT command);
  void ShowTrayMenu();
  CTorvaneDlgLeft* TaskPane() const;
  // After a language change: the window's texts, its menu and its toolbar, from the previous language's.
  void RetranslateWindow(const std::string& previous_language);
  void RetranslateMenu(HMENU menu, const std::string& previous_language);

  CLogRelay m_logRelay;  // outlives the panes
  // The installed faces for the HTML editor's face list, collected once a run on this window's device context.
  EnumFontsRunner m_fontEnumeration;
  std::unique_ptr<CTorvaneDlgJob> m_pPreviewPane;
  std::unique_ptr<CTorvaneDlgLog> m_pLogPane;
  std::unique_ptr<CTorvaneDlgRpt> m_pReportPane;
  CExtDlgFunction m_chrome;
  CIconCache m_menuIcons;  // the images of the menu commands
  HACCEL m_hAccel = nullptr;
  CImageList m_imageJobStatus;
  int m_nFinishedWithFailuresImage = 3;  // its index in m_imageJobStatus
  CSortListCtrl m_listJobs;
  CCustomTabCtrl m_tabPanes;
  HICON m_hIcon;
  CStatic m_staticPanes;
  int m_keyNavPending = 0;
  bool m_firstPaint = true;

  int m_shownJob = 0;
  // What the panes were built for: a tick that finds the same rebuilds none of them.
  struct PanesShow {
    int job_no = -1;
    int status = -1;
    bool workers_live = false;
    bool operator==(const PanesShow&) const = default;
  } m_panesShow;
  torvane::JobButtonStates m_shownButtons;
  CString m_shownStatus;
  std::vector<int> m_dirtyJobs;  // in the order their first message came
  bool m_refreshTimerRunning = false;
  bool m_engineStarted = false;
  int m_rowRefreshes = 0;
};
