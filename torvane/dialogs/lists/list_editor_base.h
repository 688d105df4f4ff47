// What the two recipients-list editors share: the list's name, kind, description and fields, the live preview of
// its source, the "..." button, and OK's name checks and save. Each editor adds its source's settings.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "torvane/controls/small/edit_prompt.h"
#include "torvane/controls/small/foo_button.h"
#include "torvane/controls/small/sort_list_ctrl.h"
#include "torvane/controls/bars/vista_bar.h"
#include "torvane/core/store/recipients_list_file.h"
#include "torvane/dialogs/lists/list_source_panel.h"

#include <functional>

class CRecipientsListEditor : public CDialog {
 public:
  int m_nListNo = 0;  // set by the caller before the modal run
  CString m_strName;
  int m_nKind = torvane::kListTextFile;  // the list's RcptlistType
  CString m_strTargetFile;
  CString m_strAddressField;
  CString m_strNameField;
  CString m_strDescription;

  // Clears the preview and fills it again from the members (on a thread of its own).
  void RefreshPreview() { SourcePanel().RefreshPreview(); }
  // A read runs, or one is posted for when the editor is shown.
  bool IsReadingSource() { return SourcePanel().IsReadingOrPosted(); }
  CSortListCtrl& PreviewList() { return m_listPreview; }

 protected:
  CRecipientsListEditor(UINT template_id, const char* section, CWnd* parent);

  void DoDataExchange(CDataExchange* dx) override;
  // Translation, header bar, kind entries, the "..." button; before the list is loaded.
  void InitCommon();
  // The members every list record fills in.
  void LoadCommon(const torvane::RecipientsListSettings& list);
  // The source the preview reads, from the members.
  virtual void DescribeSource(torvane::RecipientsListRecord& record) const = 0;
  virtual SourcePreviewPanel& SourcePanel() = 0;
  SourcePreviewPanel::Parts PanelParts() {
    return {*this, {m_listPreview, m_comboAddressField, m_comboNameField}, m_strAddressField, m_strNameField};
  }
  // Reads the source once the editor is shown: the tables (a database's) and the preview.
  void ReadSourceWhenShown() { SourcePanel().PostRead(); }
  LRESULT OnReadSourceMessage(WPARAM, LPARAM) {
    SourcePanel().TakePostedRead();
    return OnReadSource(0, 0);
  }
  virtual LRESULT OnReadSource(WPARAM, LPARAM);

  // Trimmed name present and borne by no other list; else the name field flashes (after the message for a name in
  // use) and false.
  bool CheckName();
  // No address field chosen: the focus goes to its combo and false.
  bool CheckAddressField();
  // Loads the list, lets change set the members into it, saves it and ends with IDOK; a list that cannot be saved
  // is said so and the editor stays open.
  void SaveList(const std::function<void(torvane::RecipientsListSettings&)>& change);

  void ClearPreview() { SourcePanel().ClearPreview(); }
  void OnOpenTarget();
  // Escape and the window's close button while a read runs give the read up, not the editor.
  void OnCancel() override;
  BOOL OnSetCursor(CWnd* window, UINT hit, UINT message);
  DECLARE_MESSAGE_MAP()

  const char* m_section;
  CVistaBar m_ctrlHeaderBar;
  CXEditPrompt m_editName;
  CComboBox m_comboKind;
  CComboBox m_comboAddressField;
  CComboBox m_comboNameField;
  CSortListCtrl m_listPreview;
  CExtFooButton m_btnOpenTarget;
};
