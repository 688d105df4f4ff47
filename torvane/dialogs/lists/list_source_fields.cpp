#include "torvane/dialogs/lists/list_source_fields.h"

#include "platform/ado/connection_string.h"
#include "platform/ui/common_dialogs.h"
#include "torvane/core/recipients/ado_handles.h"
#include "torvane/core/store/data_folder.h"
#include "torvane/resource/button_pictures.h"
#include "torvane/resource/list_dialogs.h"
#include "torvane/resource/resource.h"

#include <shellapi.h>

#include <string>
#include <vector>

// Wine's kernel32 converts between the host's paths and Windows ones; results are freed with HeapFree.
extern "C" char* CDECL wine_get_unix_file_name(const WCHAR* dos_path);
extern "C" WCHAR* CDECL wine_get_dos_file_name(const char* unix_path);

namespace {

constexpr const WCHAR* kListKinds[] = {L"Text File", L"Access", L"Excel", L"Database"};
constexpr const WCHAR* kDelimiters[] = {L"Comma (,)", L"Semicolon (;)", L"Colon (:)", L"TAB"};

}  // namespace

void FillListKinds(CComboBox& kinds) {
  kinds.ResetContent();
  for (const WCHAR* kind : kListKinds) kinds.AddString(kind);
}

void FillDelimiters(CComboBox& delimiters) {
  delimiters.ResetContent();
  for (const WCHAR* delimiter : kDelimiters) delimiters.AddString(delimiter);
}

CString DelimiterText(const CString& text) { return CString::FromUtf8(torvane::DelimiterText(text.ToUtf8())); }

void DescribeTextSource(torvane::RecipientsListRecord& record, const CString& file, const CString& delimiter_text,
                        int has_header) {
  record.RcptlistType = torvane::kListTextFile;
  record.TargetFile = file.ToUtf8();
  record.Delimiter = DelimiterText(delimiter_text).ToUtf8();
  record.HasHeader = has_header;
}

void DescribeDatabaseSource(torvane::RecipientsListRecord& record, int kind, const CString& connection,
                            int use_statement, const CString& table, const CString& statement) {
  record.RcptlistType = kind;
  record.ConnectString = connection.ToUtf8();
  record.IsSQL = use_statement;
  record.Table = table.ToUtf8();
  record.SQL = (use_statement ? statement : StatementForTable(table)).ToUtf8();
}

void FillTableChoice(CComboBox& tables, const CString& connection) {
  tables.ResetContent();
  std::vector<std::string> names;
  torvane::AdoListTables(connection.ToUtf8(), names);
  for (const std::string& name : names) tables.AddString(CString::FromUtf8(name));
}

CString StatementForTable(const CString& table) { return CString::Formatted(L"Select * from [%s]", table); }

CString DataSourceOf(const CString& connection) {
  const auto attributes = platform::ado::ParseConnectionString(connection.ToUtf8());
  return CString::FromUtf8(platform::ado::FindAttribute(attributes, "Data Source"));
}

CString AccessConnection(const CString& path) {
  return CString::Formatted(L"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"%s\";Persist Security Info=False", path);
}

CString ExcelConnection(const CString& path) {
  return CString::Formatted(
      L"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"%s\";Persist Security Info=False;"
      L"Extended Properties=\"Excel 8.0;HDR=YES\"",
      path);
}

CString HostPath(const CString& windows_path) {
  if (windows_path.IsEmpty()) return windows_path;
  char* host = wine_get_unix_file_name(windows_path);
  if (!host) return windows_path;
  CString result = CString::FromUtf8(host);
  ::HeapFree(::GetProcessHeap(), 0, host);
  return result;
}

CString WindowsPath(const CString& host_path) {
  if (host_path.IsEmpty() || host_path[0] != L'/') return host_path;
  WCHAR* dos = wine_get_dos_file_name(host_path.ToUtf8().c_str());
  if (!dos) return host_path;
  CString result(dos);
  ::HeapFree(::GetProcessHeap(), 0, dos);
  return result;
}

bool ChooseSourceFile(CWnd* parent, const WCHAR* title, const WCHAR* filter, CString& path) {
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, filter, parent);
  dialog.m_ofn.lpstrTitle = title;
  if (dialog.DoModal() != IDOK) return false;
  path = HostPath(dialog.GetPathName());
  return true;
}

void OpenSourceFile(CWnd* parent, const CString& path) {
  if (path.IsEmpty()) return;
  ::ShellExecuteW(parent ? parent->m_hWnd : nullptr, L"open", WindowsPath(path), nullptr, nullptr, SW_SHOWNORMAL);
}

void SetUpOpenFileButton(CExtFooButton& button) {
  button.SetBitmap(IDB_BUTTON_OPEN, torvane::kButtonPictureMask);
  button.SetTextLayout(FALSE, TRUE, FALSE);
  button.SetWindowText(L"");
}

bool SameText(const CString& a, const CString& b) { return a.CompareNoCase(b) == 0; }
