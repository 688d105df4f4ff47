/*
 * Turns what the list dialogs hold into source records, SQL and connection strings, and fills
 * their fixed combos. The two Describe functions prepare a record for reading a preview, with text
 * converted to UTF-8 on the way. Files are kept as host paths: ChooseSourceFile converts what the
 * file dialog returns, and OpenSourceFile converts back before handing the path to the shell.
 */
#include "torvane/dialogs/lists/list_source_fields.h"

#include "platform/ado/connection_string.h"
#include "platform/ui/common_dialogs.h"
#include "platform/win32/host_paths.h"
#include "torvane/core/store/data_folder.h"
#include "torvane/resource/button_pictures.h"
#include "torvane/resource/list_dialogs.h"
#include "torvane/resource/resource.h"

#include <shellapi.h>

#include <string>
#include <vector>

namespace {

// The order carries meaning: the editors exchange the selected index as the list's type, so an
// entry moved or inserted here would change the kind shown for saved lists.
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

// Sets only the fields a text source needs; the rest of the record keeps its values, so field
// names the caller put there survive.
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
  // The SQL is filled in either way. With use_statement 0 and table "Members" it is "Select * from
  // [Members]", whatever the statement argument holds.
  record.SQL = (use_statement ? statement : StatementForTable(table)).ToUtf8();
}

// A closing bracket inside the name would end the quoting early, so it is doubled before the outer
// pair is added: "a]b" becomes "[a]]b]". Doing it afterwards would double the outer bracket too.
CString BracketedName(const CString& name) {
  CString inside = name;
  inside.Replace(L"]", L"]]");
  return L"[" + inside + L"]";
}

CString StatementForTable(const CString& table) { return L"Select * from " + BracketedName(table); }

CString DataSourceOf(const CString& connection) {
  const auto attributes = platform::ado::ParseConnectionString(connection.ToUtf8());
  return CString::FromUtf8(platform::ado::FindAttribute(attributes, "Data Source"));
}

// The quotes keep a path with a semicolon in one piece, since a bare semicolon ends a value in a
// connection string.
CString AccessConnection(const CString& path) {
  return CString::Formatted(L"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"%s\";Persist Security Info=False", path);
}

// Extended Properties is quoted because its value holds a semicolon of its own. HDR=YES makes the
// first row of a sheet supply the column names instead of being read as data.
CString ExcelConnection(const CString& path) {
  return CString::Formatted(
      L"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"%s\";Persist Security Info=False;"
      L"Extended Properties=\"Excel 8.0;HDR=YES\"",
      path);
}

// On a cancel path is left untouched, so callers can pass the member that holds the current
// choice. The title is kept as a pointer and must stay valid until DoModal returns.
bool ChooseSourceFile(CWnd* parent, const WCHAR* title, const WCHAR* filter, CString& path) {
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, filter, parent);
  dialog.m_ofn.lpstrTitle = title;
  if (dialog.DoModal() != IDOK) return false;
  path = CString::FromUtf8(platform::win32::ToHostPath(dialog.GetPathName()));
  return true;
}

// With no path there is nothing to open and the call does nothing; a null parent is allowed and
// gives the shell no owner window.
void OpenSourceFile(CWnd* parent, const CString& path) {
  if (path.IsEmpty()) return;
  const CString windows_path(platform::win32::ToWindowsPath(path.ToUtf8()));
  ::ShellExecuteW(parent ? parent->m_hWnd : nullptr, L"open", windows_path, nullptr, nullptr, SW_SHOWNORMAL);
}

void SetUpOpenFileButton(CExtFooButton& button) {
  button.SetBitmap(IDB_BUTTON_OPEN, torvane::kButtonPictureMask);
  button.SetTextLayout(FALSE, TRUE, FALSE);
  button.SetWindowText(L"");
}

// Compares the whole of both texts, so a shared beginning is not enough: ".XLS" equals ".xls", but
// ".xl" does not.
bool SameText(const CString& a, const CString& b) { return a.CompareNoCase(b) == 0; }
