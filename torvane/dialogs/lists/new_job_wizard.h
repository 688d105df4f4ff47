// CDlgNewJob: the New Job Wizard. It collects what a new job needs before the job exists: its name (or an existing
// job to copy), the mailing account and the recipients list, creating or managing accounts and lists on the way.
// It writes no job itself: after IDOK the caller builds the job from the four values it hands back. With the
// NoWizard setting it opens on the name page as a one-page "New Mailing Job" dialog.
#pragma once

#include "torvane/controls/small/edit_prompt.h"
#include "torvane/controls/small/foo_button.h"
#include "torvane/controls/html_text/pp_html_static.h"
#include "torvane/dialogs/background_call.h"
#include "torvane/dialogs/wizard_frame.h"

#include <functional>

class CDlgNewJob;

class CDlgNewJobBegin : public CWizardPage {
 public:
  explicit CDlgNewJobBegin(CDlgNewJob& wizard);
  int m_bNoWizard = 0;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnNoWizardClicked();
  DECLARE_MESSAGE_MAP()

 private:
  CDlgNewJob& wizard_;
};

class CDlgNewJobJobset : public CWizardPage {
 public:
  explicit CDlgNewJobJobset(CDlgNewJob& wizard);

  CString m_strJobName;
  int m_bClone = 0;
  int m_nCloneIndex = -1;
  int m_nCloneJobNo = 0;

  // The name page's check (Next and Finish); true when the page was never shown.
  bool CheckNewJobName();

 protected:
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void DoDataExchange(CDataExchange* dx) override;
  LRESULT OnWizardNext() override { return CheckNewJobName() ? 0 : -1; }
  void OnCloneClicked();
  LRESULT OnShowOnePageCaption(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  // Finish alone while the wizard is one page or a job is copied; else Back and Next.
  void SetNameButtons();

  CDlgNewJob& wizard_;
  CXEditPrompt m_editName;
  CComboBox m_comboClone;
};

// The account page and the list page: a choice of the stored objects with a create entry last, a summary of the
// chosen one, and the dialogs that create or manage them.
class CNewJobChoicePage : public CWizardPage {
 public:
  int m_nChoiceIndex = 0;
  int m_nChosenNo = 0;

  // Refills the choice, selecting the object of that number, and shows its summary.
  void FillChoice(int number);
  // 0 creates a new object, 2 opens the manager; the number now chosen (0 for none).
  int RunAction(int action);
  // The chosen object's number; true when there is one (else the focus goes to the choice).
  bool CheckChoice();

 protected:
  CNewJobChoicePage(UINT template_id, std::string section, WizardPlace place, int choice_id, CDlgNewJob& wizard);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  LRESULT OnWizardNext() override { return CheckChoice() ? 0 : -1; }
  LRESULT OnHtmlLink(WPARAM text, LPARAM);
  void OnChoiceChangedRange(UINT id);
  void OnManager();
  DECLARE_MESSAGE_MAP()

  // Per kind: the stored objects (number and name), whether one exists, the create entry, the summary's
  // placeholders, the link verbs, and the two dialogs.
  virtual std::vector<std::pair<int, CString>> StoredObjects() const = 0;
  virtual bool Exists(int number) const = 0;
  virtual const WCHAR* CreateEntry() const = 0;
  virtual CString Summary(int number, CString summary) const = 0;
  // What the summary needs that takes long to learn, learnt before it is shown; false when the summary of that
  // number is no longer wanted (the window went away, or another choice was shown meanwhile).
  virtual bool LearnSummary(int /*number*/) { return true; }
  virtual const WCHAR* NewVerb() const = 0;
  virtual const WCHAR* ManagerVerb() const = 0;
  virtual int CreateObject() = 0;
  virtual void ManageObjects() = 0;

  CDlgNewJob& wizard_;
  int m_nShownNo = 0;  // the object whose summary the last refill asked for

 private:
  int choice_id_;
  CComboBox m_comboChoice;
  CExtFooButton m_btnManager;
  CPPHtmlStatic m_ctrlSummary;
};

class CDlgNewJobMailing : public CNewJobChoicePage {
 public:
  explicit CDlgNewJobMailing(CDlgNewJob& wizard);

 protected:
  std::vector<std::pair<int, CString>> StoredObjects() const override;
  bool Exists(int number) const override;
  const WCHAR* CreateEntry() const override { return L"<Create New Mailing Account...>"; }
  CString Summary(int number, CString summary) const override;
  const WCHAR* NewVerb() const override { return L"AccountNew"; }
  const WCHAR* ManagerVerb() const override { return L"AccountManager"; }
  int CreateObject() override;
  void ManageObjects() override;
};

// The list's total is counted on a thread of its own, since its source may be a slow or dead server: the page
// answers meanwhile with the wait cursor, Escape gives the count up (the total then shows "?").
class CDlgNewJobRcptlist : public CNewJobChoicePage {
 public:
  explicit CDlgNewJobRcptlist(CDlgNewJob& wizard);
  // A count runs, or one is posted for when the page is in place.
  bool IsCounting() const { return m_bCountPending || m_counting.IsRunning(); }
  // True when a count was running and is given up.
  bool GiveUpCounting() {
    m_bCountPending = false;
    return CancelWhileRunning(m_counting);
  }

 protected:
  std::vector<std::pair<int, CString>> StoredObjects() const override;
  bool Exists(int number) const override;
  const WCHAR* CreateEntry() const override { return L"<Create New Recipients List...>"; }
  CString Summary(int number, CString summary) const override;
  bool LearnSummary(int number) override;
  BOOL OnInitDialog() override;
  BOOL OnQueryCancel() override { return GiveUpCounting() ? FALSE : TRUE; }
  BOOL OnSetCursor(CWnd* window, UINT hit, UINT message);
  // Counts the shown list once the page is in place (posted while it is being made).
  LRESULT OnCountShown(WPARAM number, LPARAM);
  DECLARE_MESSAGE_MAP()
  const WCHAR* NewVerb() const override { return L"RcptlistNew"; }
  const WCHAR* ManagerVerb() const override { return L"RcptlistManager"; }
  int CreateObject() override;
  void ManageObjects() override;

 private:
  BackgroundCall m_counting;
  int m_nTotal = -1;      // the shown list's total; -1 when it was not counted
  bool m_bMaking = false;
  bool m_bCountPending = false;  // inside OnInitDialog: the sheet is still putting the page in place
};

class CDlgNewJob : public CWizardSheet {
 public:
  explicit CDlgNewJob(CWnd* parent = nullptr);

  CDlgNewJobBegin m_pageBegin;
  CDlgNewJobJobset m_pageJobset;
  CDlgNewJobMailing m_pageMailing;
  CDlgNewJobRcptlist m_pageRcptlist;

  // The user's choices.
  CString JobName() const;
  int CloneJobNo() const { return m_pageJobset.m_nCloneJobNo; }
  int AccountNo() const { return m_pageMailing.m_nChosenNo; }
  int ListNo() const { return m_pageRcptlist.m_nChosenNo; }
  // The job stored by Finish; 0 before.
  int NewJobNo() const { return m_nNewJobNo; }

  // The dialogs that create and manage accounts and lists (the new-account and new-list wizards, the two managers
  // unless a test puts its own): each create gives the new object's number (0 when cancelled).
  std::function<int(CWnd* parent)> m_createAccount;
  std::function<void(CWnd* parent)> m_manageAccounts;
  std::function<int(CWnd* parent)> m_createList;
  std::function<void(CWnd* parent)> m_manageLists;

 protected:
  BOOL OnInitDialog() override;
  bool FinishWizard() override;
  // Cancel or Escape while the list page counts (even while it is being shown) gives the count up, not the wizard.
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override {
    if (LOWORD(wparam) == IDCANCEL && m_pageRcptlist.GiveUpCounting()) return TRUE;
    return CWizardSheet::OnCommand(wparam, lparam);
  }

 private:
  int m_nNewJobNo = 0;
};

// The New Job command's whole work: runs the wizard modally; its Finish stores the job it describes (a copy of the
// chosen job under the new name, or a new job on the chosen account and list with the name as its subject), and
// keeps the wizard open with the user's choices when it cannot. The stored job's number; 0 when cancelled.
int RunNewJobWizard(CWnd* parent);
