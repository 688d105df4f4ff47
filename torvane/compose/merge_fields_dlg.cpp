/*
 * Edits the stored global merge fields through a list and two text boxes. OnInitDialog fills the
 * list from the store, and a click on a row copies it into the boxes. OnSave and OnDelete work on
 * the text in the boxes, not on the selected row. Both change the store first and the list
 * afterwards, so a failed write leaves the rows as they were.
 */
#include "torvane/compose/merge_fields_dlg.h"

#include "platform/ui/data_exchange.h"
#include "torvane/core/program/localisation.h"
#include "torvane/core/store/global_lists.h"
#include "torvane/resource/resource.h"

#include <string>
#include <vector>

namespace torvane::compose {

CDlgMergeFields::CDlgMergeFields(CWnd* parent) : CDialog(IDD_MERGE_FIELDS, parent) {
  SetLanguageSection("DlgMergeFields");
}

BEGIN_MESSAGE_MAP(CDlgMergeFields, CDialog)
  ON_BN_CLICKED(IDC_MERGE_SAVE, OnSave)
  ON_BN_CLICKED(5, OnDelete)
  ON_NOTIFY(NM_CLICK, IDC_MERGE_LIST, OnListClick)
END_MESSAGE_MAP()

void CDlgMergeFields::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, IDC_MERGE_HEADER, m_headerBar);
  DDX_Text(dx, IDC_MERGE_VALUE, m_strValue);
  DDX_Control(dx, IDC_MERGE_LIST, m_listFields);
  DDX_Text(dx, IDC_MERGE_NAME, m_strName);
}

BOOL CDlgMergeFields::OnInitDialog() {
  CDialog::OnInitDialog();
  UpdateData(FALSE);
  // The header bar and the list are bound to their controls by the data exchange, so they are set
  // up only after it has run.
  m_headerBar.LoadFromIni("DlgMergeFields", LanguageFilePath());
  std::vector<std::string> values, names;
  ReadGlobalFields(values, names);
  m_listFields.SetExtendedStyle(0x430);
  m_listFields.m_alignments[1] = LVCFMT_LEFT;
  m_listFields.AddColumn(L"Merge Field", 120);
  m_listFields.AddColumn(L"Merge Field Value", 240);
  m_listFields.CreateColumns();
  // Names and values are parallel vectors; should their lengths differ, the shorter one sets the
  // number of rows.
  for (size_t i = 0; i < names.size() && i < values.size(); ++i) {
    m_listFields.AddItem(CString::FromUtf8(names[i]), CString::FromUtf8(values[i]));
  }
  return TRUE;
}

void CDlgMergeFields::OnSave() {
  if (!UpdateData(TRUE)) return;
  CString name = m_strName;
  CString value = m_strValue;
  // Trim changes the local copies, so the trimmed text is stored while the boxes keep what was
  // typed. An empty value is refused as well as an empty name, so a field cannot be removed by
  // saving it blank.
  if (name.Trim().IsEmpty() || value.Trim().IsEmpty()) return;
  if (!SetGlobalField(name.ToUtf8(), value.ToUtf8())) {
    MessageBox(L"The merge field could not be saved.", nullptr, MB_OK | MB_ICONERROR);
    return;
  }
  // Saving a name that is already listed replaces the value in its row instead of adding a second
  // row.
  const int row = m_listFields.FindItemText(name, 0);
  if (row >= 0) {
    m_listFields.SetItemText(row, 1, value);
  } else {
    m_listFields.AddItem(name, value);
  }
}

void CDlgMergeFields::OnDelete() {
  if (!UpdateData(TRUE)) return;
  CString name = m_strName;
  if (name.Trim().IsEmpty()) return;
  if (MessageBox(CString::Formatted(L"Are your sure to delete field [%s]?", name), nullptr,
                 MB_YESNO | MB_ICONQUESTION) != IDYES) {
    return;
  }
  if (!RemoveGlobalField(name.ToUtf8())) {
    MessageBox(L"The merge field could not be deleted.", nullptr, MB_OK | MB_ICONERROR);
    return;
  }
  const int row = m_listFields.FindItemText(name, 0);
  // A typed name may have no row in the list; the store has been asked to remove it all the same,
  // and there is no row to delete.
  if (row >= 0) m_listFields.DeleteItem(row);
}

void CDlgMergeFields::OnListClick(NMHDR*, LRESULT*) {
  m_strName.Empty();
  m_strValue.Empty();
  // A click that leaves no row selected gives -1, and the boxes are then shown empty.
  const int row = m_listFields.GetNextItem(-1, LVNI_SELECTED);
  if (row >= 0) {
    m_strName = m_listFields.GetItemText(row, 0);
    m_strValue = m_listFields.GetItemText(row, 1);
  }
  UpdateData(FALSE);
}

}  // namespace torvane::compose
