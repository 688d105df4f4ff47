// CDlgCompose: the window in which the user writes and reviews one mailing job's message. It copies the job's bodies
// to working copies, lets its five pages edit them and the job's settings, and writes everything back on Save.
// Every change on every page counts: closing with unsaved changes asks Yes/No/Cancel, a save that fails keeps the
// window open (and Send sends nothing then), and a job that was not composing when the window opened is shown
// read-only: nothing is saved and nothing reset.
#pragma once

#include "torvane/compose/compose_context.h"
#include "torvane/compose/compose_job_page.h"
#include "torvane/compose/compose_more_page.h"
#include "torvane/compose/compose_text_page.h"
#include "torvane/compose/merge_field_menu.h"
#include "torvane/controls/control_anchoring.h"
#include "torvane/controls/tabs/custom_tab_ctrl.h"
#include "torvane/controls/small/edit_prompt.h"
#include "torvane/controls/small/foo_button.h"
#include "torvane/dialogs/background_call.h"

#include "platform/ui/control_bar.h"
#include "platform/ui/gdi.h"

#include <memory>
#include <vector>

namespace torvane {
struct JobRecord;
struct JobMessageRecord;
}  // namespace torvane

namespace torvane::compose {

class FileSetSave;

// Page numbers, kept as the tabs' item data.
enum ComposePage : int { kPageHtml = 0, kPageText = 1, kPageMore = 2, kPageJob = 3, kPageTest = 4 };

class CDlgCompose : public CDialog {
 public:
  explicit CDlgCompose(CWnd* parent = nullptr);
  ~CDlgCompose() override;

  // Set by the caller before DoModal.
  int m_nJobNo = 0;
  ComposeHooks m_hooks;
  // Where Send posts its command; the application's main window when null.
  CWnd* m_pCommandTarget = nullptr;

  int m_nReadOnly = 0;
  int m_nFormat = 0;
  int m_nCharset = 0;
  std::vector<CString> m_charsetKeys;
  std::unique_ptr<ComposeHtmlBody> m_pageHtml;
  CDlgComposeText m_pageText;
  CDlgComposeMore m_pageMore;
  CDlgComposeJob m_pageJob;
  std::unique_ptr<ComposeTestPage> m_pageTest;
  CString m_strSubject;
  int m_nAccount = -1;
  int m_nList = -1;
  CFont m_fontLabel;
  CCustomTabCtrl m_tabs;
  CExtFooButton m_btnMergeFields;
  CXEditPrompt m_editSubject;
  CExtFooButton m_btnEditAccount;
  CExtFooButton m_btnEditList;
  int m_nHighPriority = 0;
  CToolBar m_toolbar;

  const ComposeContext& Context() const { return context_; }

  // 1 when the job was saved with an account and a recipients list; 0 when nothing (or, with no account or list
  // chosen, not everything) was saved. A read-only window saves nothing.
  BOOL SaveComposeJob();
  void GetJobFromDialog(JobRecord& job);
  void GetMessageFromDialog(JobMessageRecord& message);
  // Writes both bodies beside the job's bodies and their working copies, to replace them all at once; false when a
  // file could not be written.
  bool StageBodyFiles(FileSetSave& save);
  void ShowFormatTabs();
  void ShowComposePage(int page);
  void ShowOnlyPage(int page);
  void FocusCurrentPage();
  // Ends the window unless the user cancels the save question or the save fails; true when it ended.
  bool CloseCompose();
  void RefreshAutoFrom();
  // The list's source (perhaps a slow server) is read for the mailing test page only when that page shows: a
  // change of list meanwhile marks the shown recipient stale. The page reads on a thread of its own.
  void ReloadTestRecipient();
  void LoadStaleTestRecipient();
  // The merge-field menu. The saved list's columns are read on a thread of their own first (its source may be a slow
  // server): the window answers meanwhile with the wait cursor, and Escape or closing gives the menu up.
  void InsertMergeField();
  bool IsReadingMergeFields() const { return merge_fields_read_.IsRunning(); }
  bool IsReadingTestRecipient() const { return m_pageTest->RecipientRead().IsRunning(); }
  // What a choice of the merge-field menu does, given the field text and the window that had the focus before the
  // menu: the text goes in at that field's caret, or the current body page's.
  void ApplyMergeFieldChoice(const MergeFieldItem& item, HWND focus_before);
  // The edit besides the bodies that takes a merge field: the subject, or a field of the current page where a merge
  // field means something (From, To, Cc, an X-field's value, the test address), when it had the focus and takes
  // typing; null otherwise.
  HWND MergeFieldEdit(HWND focus);
  // Something on a page differs from what was loaded or last saved.
  bool HasUnsavedChanges();
  // The page number of the current tab; -1 when there is none.
  int CurrentPage() const;
  CWnd* PageWindow(int page);

  // Commands.
  void OnSend();
  void OnClear();
  void OnEditCommand(UINT command);
  void OnAttach();
  void OnPreview();
  void OnExclude();
  void OnSave();
  void OnCloseCommand() { CloseCompose(); }
  void OnImport();

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override {}
  // Escape gives up whatever read of the list the window waits on, not the window.
  void OnCancel() override {
    merge_fields_read_.Cancel();
    m_pageTest->RecipientRead().Cancel();
  }
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnClose() {
    merge_fields_read_.Cancel();
    CloseCompose();
  }
  BOOL OnSetCursor(CWnd* window, UINT hit, UINT message);
  void OnSize(UINT type, int cx, int cy);
  void OnFormatChanged();
  void OnCharsetChanged();
  void OnFromChanged();
  void OnToChanged();
  void OnEditAccount();
  void OnEditList();
  void OnTabChanged(NMHDR* header, LRESULT* result);
  LRESULT OnRefreshAutoFrom(WPARAM, LPARAM);
  void OnMeasureItem(int id, LPMEASUREITEMSTRUCT item);
  void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
  LRESULT OnMenuChar(UINT ch, UINT flags, CMenu* menu);
  void OnInitMenuPopup(CMenu* popup, UINT index, BOOL system_menu);
  DECLARE_MESSAGE_MAP()

 private:
  void LoadComposeJob(JobRecord& job, JobMessageRecord& message);
  void FillCharsets(const JobMessageRecord& message);
  void FillChoosers(const JobRecord& job);
  void CreateComposePages();
  void CreateToolbar(bool finished);
  void LayOutBars();
  void MarkSaved();
  // The state of every saved field of the window and its pages, to tell changes from it.
  CString SavedFieldsState();
  int SelectedRowData(int combo_id, int index) const;
  // The account editor (the hook's, or the program's); the account's number after OK, 0 otherwise.
  int EditAccount(int account_no);
  void ChooseCreated(int combo_id, int& shown_index, int number, const CString& row_text);

  ComposeContext context_;
  int stored_format_ = 0;   // the format the job file holds, which decides the body that closing resets
  int shown_account_ = -1;  // the chooser rows before a change, to go back to after a cancelled creation
  int shown_list_ = -1;
  CString saved_state_;
  HWND focus_before_menu_ = nullptr;
  bool test_recipient_stale_ = true;
  BackgroundCall merge_fields_read_;
  HACCEL accelerators_ = nullptr;
  CImageList toolbar_images_;
  ControlAnchoring anchoring_;
};

}  // namespace torvane::compose
