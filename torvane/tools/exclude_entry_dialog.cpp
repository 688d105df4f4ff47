/*
 * Takes typed exclusions and stores them in the global exclude list, for new entries as well as
 * for a changed one. The caller presets m_strEntries and m_strEditedKey before DoModal, and
 * OnInitDialog shows the text. OnOK imports what was typed and closes the dialog only if that
 * could be stored.
 */
#include "torvane/tools/exclude_entry_dialog.h"

#include "platform/text.h"
#include "platform/ui/data_exchange.h"
#include "torvane/core/store/global_lists.h"
#include "torvane/resource/resource.h"
#include "torvane/tools/tool_support.h"

#include <vector>

namespace {

constexpr std::string_view kExcludeSection = "DlgExclude";
constexpr WCHAR kHint[] =
    L"<e.g.>\r\nexample.com;\r\nexample.org: a memo;\r\nname@example.com;\r\nname@example.net: a memo;";

}  // namespace

CDlgExclude::CDlgExclude(CWnd* parent) : CDialog(IDD_EXCLUDE_ENTRY, parent) { SetLanguageSection(kExcludeSection); }

void CDlgExclude::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_HEADER_BAR, m_header);
  DDX_Control(dx, IDC_EXCLUDE_TEXT, m_edit);
}

BOOL CDlgExclude::OnInitDialog() {
  CDialog::OnInitDialog();
  UpdateData(FALSE);
  torvane::LoadHeaderBar(m_header, kExcludeSection);
  m_edit.SetPromptText(kHint);
  if (!m_strEntries.IsEmpty()) m_edit.SetText(m_strEntries);
  return TRUE;
}

void CDlgExclude::OnOK() {
  if (!UpdateData(TRUE)) return;
  // While the hint shows, nothing has been typed, so its sample entries must not be taken for
  // input.
  m_strEntries = m_edit.IsPromptShowing() ? CString() : m_edit.GetWindowText();
  const std::string text = m_strEntries.ToUtf8();
  const std::vector<torvane::GlobalExcludeEntry> entries = torvane::SplitGlobalExcludeText(text);
  const int written = torvane::ImportGlobalExclude(text);
  // The typed entries stay in the dialog for another try.
  if (written < 0) {
    MessageBox(L"The entries could not be saved: the data folder cannot be written.", nullptr, MB_OK | MB_ICONERROR);
    return;
  }
  // An edited key replaces the old one; an unchanged key only gets its new memo.
  const std::string edited = m_strEditedKey.ToUtf8();
  // The old key goes only after at least one new entry is stored, so a failed import cannot lose
  // it. Editing example.com into example.org removes example.com; changing only its case counts as
  // the same key and removes nothing.
  if (written > 0 && !edited.empty()) {
    bool kept = false;
    for (const auto& entry : entries) kept = kept || platform::EqualsIgnoreCase(entry.key, edited);
    if (!kept) torvane::RemoveGlobalExclude(edited);
  }
  EndDialog(IDOK);
}
