// CDlgNewList: the New Recipients List Wizard. The first page names the list and chooses its source kind (a text
// file, an Access file, an Excel workbook, any database, or addresses typed by hand); the database or text page then
// sets the source and its fields against a live preview. Finish stores the list and leaves its number in
// m_nNewListNo; Cancel leaves the store as it was (a manual list file written on the way is removed again).
#pragma once

#include "torvane/controls/small/edit_prompt.h"
#include "torvane/controls/small/foo_button.h"
#include "torvane/controls/small/sort_list_ctrl.h"
#include "torvane/core/store/recipients_list_file.h"
#include "torvane/dialogs/lists/list_source_panel.h"
#include "torvane/dialogs/wizard_frame.h"

#include <functional>
#include <string>
#include <vector>

class CDlgNewList;

class CDlgNewListCreate : public CWizardPage {
 public:
  enum SourceKind : int { kText = 0, kAccess = 1, kExcel = 2, kDatabase = 3, kManual = 4 };

  explicit CDlgNewListCreate(CDlgNewList& wizard);

  int m_nSourceKind = kText;
  CString m_strListName;
  CString m_strTargetFile;
  CString m_strDescription;

  // Next: the name checked, the source asked for; the page to go to, or -1 to stay.
  LRESULT ChooseListSource();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  LRESULT OnWizardNext() override { return ChooseListSource(); }

 private:
  CDlgNewList& wizard_;
  CXEditPrompt m_editName;
  CXEditPrompt m_editDescription;
};

// What the two source pages share: the address and name fields, the preview and the reads of the source.
class CNewListSourcePage : public CWizardPage {
 public:
  CString m_strAddressField;
  CString m_strNameField;
  CSortListCtrl& PreviewList() { return m_listPreview; }
  // A read runs, or one is posted for when the page is in place.
  bool IsReadingSource() { return SourcePanel().IsReadingOrPosted(); }
  // True when a read was running and is given up.
  bool GiveUpReading() { return SourcePanel().TakeCancel(); }

 protected:
  CNewListSourcePage(UINT template_id, std::string section, CDlgNewList& wizard);
  void DoDataExchange(CDataExchange* dx) override;
  void SetUpPage();
  virtual void DescribeSource(torvane::RecipientsListRecord& record) const = 0;
  virtual SourcePreviewPanel& SourcePanel() = 0;
  SourcePreviewPanel::Parts PanelParts() {
    return {*this, {m_listPreview, m_comboAddressField, m_comboNameField}, m_strAddressField, m_strNameField};
  }
  // Escape or Cancel while a read runs gives the read up, not the wizard.
  BOOL OnQueryCancel() override { return SourcePanel().TakeCancel() ? FALSE : TRUE; }
  BOOL OnSetCursor(CWnd* window, UINT hit, UINT message);
  // Reads the source once the page is shown (posted by its activation): the wait happens on a page in place.
  virtual LRESULT OnReadSource(WPARAM, LPARAM) = 0;
  void ReadSourceWhenShown() { SourcePanel().PostRead(); }
  LRESULT OnReadSourceMessage(WPARAM, LPARAM) {
    SourcePanel().TakePostedRead();
    return OnReadSource(0, 0);
  }
  DECLARE_MESSAGE_MAP()

  CDlgNewList& wizard_;
  CComboBox m_comboAddressField;
  CComboBox m_comboNameField;
  CSortListCtrl m_listPreview;
  CExtFooButton m_btnOpenTarget;
};

class CDlgNewListDatabase : public CNewListSourcePage {
 public:
  explicit CDlgNewListDatabase(CDlgNewList& wizard);

  CString m_strConnection;
  int m_bUseStatement = 0;
  CString m_strTable;
  CString m_strStatement = L"Select * from [table]";

  // "Config...": the connection-string dialog on the current string; a new string starts the page's settings over.
  void EditDataLink();
  // Finish's checks of this page (kinds 1 to 3); false after pointing at the failing field.
  bool CheckForFinish();

 protected:
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void DoDataExchange(CDataExchange* dx) override;
  void DescribeSource(torvane::RecipientsListRecord& record) const override;
  SourcePreviewPanel& SourcePanel() override { return m_source; }
  LRESULT OnReadSource(WPARAM, LPARAM) override;
  void OnTableChosen() { m_source.OnTableChosen(); }
  void OnUseStatement() { m_source.OnUseStatement(true); }
  void OnDataPreview() { m_source.OnDataPreview(); }
  void OnOpenTarget();
  DECLARE_MESSAGE_MAP()

 private:
  CXEditPrompt m_editConnection;
  CXEditPrompt m_editStatement;
  CComboBox m_comboTable;
  DatabaseSourcePanel m_source;
};

class CDlgNewListTextFile : public CNewListSourcePage {
 public:
  explicit CDlgNewListTextFile(CDlgNewList& wizard);

  CString m_strTargetFile;
  CString m_strDelimiter;
  int m_bHasHeader = 1;

  // Finish's checks of this page (kind 0); false after pointing at the failing field.
  bool CheckForFinish();

 protected:
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void DoDataExchange(CDataExchange* dx) override;
  void DescribeSource(torvane::RecipientsListRecord& record) const override;
  SourcePreviewPanel& SourcePanel() override { return m_source; }
  LRESULT OnReadSource(WPARAM, LPARAM) override {
    m_source.OnSourceSettingChanged();
    return 0;
  }
  LRESULT OnWizardBack() override;
  void OnBrowse();
  void OnSourceSettingChanged() { m_source.OnSourceSettingChanged(); }
  void OnOpenTarget();
  DECLARE_MESSAGE_MAP()

 private:
  CComboBox m_comboDelimiter;
  TextSourcePanel m_source;
};

class CDlgNewList : public CWizardSheet {
 public:
  explicit CDlgNewList(CWnd* parent = nullptr);

  int m_nNewListNo = 0;

  CDlgNewListCreate m_pageCreate;
  CDlgNewListDatabase m_pageDatabase;
  CDlgNewListTextFile m_pageTextFile;

  // The file and connection-string dialogs, replaceable where no user can answer them.
  std::function<bool(CWnd* parent, const WCHAR* title, const WCHAR* filter, CString& path)> m_chooseFile;
  std::function<CString(CWnd* parent, const CString& existing)> m_promptConnection;

  // The files the manual list wrote that did not exist before; removed when the wizard ends without a list.
  std::vector<std::string> m_createdFiles;

  INT_PTR DoModal() override;
  // A source page reads its source on a thread of its own.
  bool IsReadingSource() { return m_pageDatabase.IsReadingSource() || m_pageTextFile.IsReadingSource(); }

 protected:
  bool FinishWizard() override;
  // Cancel or Escape while a page reads its source (even while the page is being shown) gives the read up, not the
  // wizard.
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override {
    if (LOWORD(wparam) == IDCANCEL && (m_pageDatabase.GiveUpReading() || m_pageTextFile.GiveUpReading())) return TRUE;
    return CWizardSheet::OnCommand(wparam, lparam);
  }
};

// Runs the wizard; the new list's number, 0 when it was cancelled.
int RunNewListWizard(CWnd* parent);
