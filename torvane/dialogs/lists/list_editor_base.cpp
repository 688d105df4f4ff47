/*
 * Holds the part of a list editor that does not depend on where the recipients come from. A
 * derived editor calls InitCommon, then LoadCommon, then UpdateData(FALSE) and
 * ReadSourceWhenShown; the posted message returns through OnReadSourceMessage to the virtual
 * OnReadSource. Cancel and cursor messages are offered to the source panel first, since a read may
 * be running. OK in the derived class runs the checks here and ends in SaveList.
 */
#include "torvane/dialogs/lists/list_editor_base.h"

#include "platform/ui/data_exchange.h"
#include "platform/ui/message_map.h"
#include "platform/ui/win_app.h"
#include "torvane/core/program/localisation.h"
#include "torvane/core/store/record_names.h"
#include "torvane/dialogs/lists/list_source_fields.h"
#include "torvane/resource/list_dialogs.h"

BEGIN_MESSAGE_MAP(CRecipientsListEditor, CDialog)
  ON_BN_CLICKED(IDC_LIST_OPEN_TARGET, OnOpenTarget)
  ON_MESSAGE(kReadListSourceMessage, OnReadSourceMessage)
  ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CRecipientsListEditor::CRecipientsListEditor(UINT template_id, const char* section, CWnd* parent)
    : CDialog(template_id, parent), m_section(section) {
  SetLanguageSection(section);
}

void CRecipientsListEditor::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, IDC_LIST_HEADER_BAR, m_ctrlHeaderBar);
  DDX_Control(dx, IDC_LIST_NAME, m_editName);
  DDX_Control(dx, IDC_LIST_KIND, m_comboKind);
  DDX_Control(dx, IDC_LIST_ADDRESS_FIELD, m_comboAddressField);
  DDX_Control(dx, IDC_LIST_NAME_FIELD, m_comboNameField);
  DDX_Control(dx, IDC_LIST_PREVIEW, m_listPreview);
  DDX_Control(dx, IDC_LIST_OPEN_TARGET, m_btnOpenTarget);
  DDX_Text(dx, IDC_LIST_NAME, m_strName);
  // The kind is exchanged as a combo index, so the order of the entries added by FillListKinds
  // must agree with the RcptlistType values.
  DDX_CBIndex(dx, IDC_LIST_KIND, m_nKind);
  DDX_CBString(dx, IDC_LIST_ADDRESS_FIELD, m_strAddressField);
  DDX_CBString(dx, IDC_LIST_NAME_FIELD, m_strNameField);
  DDX_Text(dx, IDC_LIST_DESCRIPTION, m_strDescription);
}

// The base call attaches the control members; the header bar, list, combo and button set up below
// do not exist as windows for them before it.
void CRecipientsListEditor::InitCommon() {
  CDialog::OnInitDialog();
  m_ctrlHeaderBar.LoadFromIni(m_section, torvane::LanguageFilePath());
  m_listPreview.SetExtendedStyle(m_listPreview.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  FillListKinds(m_comboKind);
  SetUpOpenFileButton(m_btnOpenTarget);
}

// Fills members only. The window shows nothing of it until the caller runs UpdateData(FALSE).
void CRecipientsListEditor::LoadCommon(const torvane::RecipientsListSettings& list) {
  m_strName = CString::FromUtf8(list.RcptlistName);
  m_strDescription = CString::FromUtf8(list.Description);
  m_strTargetFile = CString::FromUtf8(list.TargetFile);
  m_strAddressField = CString::FromUtf8(list.FieldEmail);
  m_strNameField = CString::FromUtf8(list.FieldName);
  m_nKind = list.RcptlistType;
}

LRESULT CRecipientsListEditor::OnReadSource(WPARAM, LPARAM) {
  // The members are written back only when the refresh reports true; otherwise the controls stay
  // as they are.
  if (SourcePanel().RefreshPreview()) UpdateData(FALSE);
  return 0;
}

void CRecipientsListEditor::OnCancel() {
  // When the panel takes the cancel for its read, the editor stays open, and a second Escape can
  // then close it.
  if (!SourcePanel().TakeCancel()) CDialog::OnCancel();
}

BOOL CRecipientsListEditor::OnSetCursor(CWnd* window, UINT hit, UINT message) {
  return SourcePanel().TakeSetCursor() ? TRUE : CDialog::OnSetCursor(window, hit, message);
}

void CRecipientsListEditor::OnOpenTarget() { OpenSourceFile(this, m_strTargetFile); }

// Expects UpdateData(TRUE) to have run. The list's own number goes along with the name, so saving
// a list under its unchanged name is accepted.
bool CRecipientsListEditor::CheckName() {
  m_strName.Trim();
  if (m_strName.IsEmpty()) {
    m_editName.Flash();
    return false;
  }
  if (!torvane::NameInUse(torvane::kDefaultNameRecipientsList, m_strName.ToUtf8(), m_nListNo)) return true;
  AfxMessageBox(L"This recipients list name is alreay existed!", MB_OK | MB_ICONINFORMATION);
  m_editName.Flash();
  return false;
}

bool CRecipientsListEditor::CheckAddressField() {
  // Asks the combo, not m_strAddressField: a stored field that the source no longer has is not
  // selected and must be chosen anew.
  if (m_comboAddressField.GetCurSel() >= 0) return true;
  GotoDlgCtrl(&m_comboAddressField);
  return false;
}

void CRecipientsListEditor::SaveList(const std::function<void(torvane::RecipientsListSettings&)>& change) {
  torvane::RecipientsListSettings list;
  // Loading first keeps the settings this editor does not show. The result is not needed: for a
  // list not stored yet, the record's defaults serve as the start.
  torvane::LoadRecipientsList(m_nListNo, &list);
  list.RcptlistNo = m_nListNo;
  list.RcptlistName = m_strName.ToUtf8();
  list.Description = m_strDescription.ToUtf8();
  list.TargetFile = m_strTargetFile.ToUtf8();
  list.FieldEmail = m_strAddressField.ToUtf8();
  list.FieldName = m_strNameField.ToUtf8();
  // Runs after the common fields are set, so the derived editor has the last word on the record.
  change(list);
  if (torvane::SaveRecipientsList(list) <= 0) {
    AfxMessageBox(L"The recipients list could not be saved.", MB_OK | MB_ICONWARNING);
    return;
  }
  // Takes the number from the saved record, so that the caller finds it in m_nListNo after IDOK.
  m_nListNo = list.RcptlistNo;
  EndDialog(IDOK);
}
