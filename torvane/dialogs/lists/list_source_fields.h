// What the list editors and the new-list wizard's pages share about a list's source: the kind and delimiter
// choices, the statement made from a table, the file a connection string names, the file pickers and the "..."
// button that opens the source file.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/cstring.h"
#include "torvane/controls/small/foo_button.h"
#include "torvane/core/store/recipients_list_file.h"

#include <string_view>

// The kind combo's entries, indexed by RcptlistType.
void FillListKinds(CComboBox& kinds);
// The delimiter combo's entries: "Comma (,)", "Semicolon (;)", "Colon (:)", "TAB".
void FillDelimiters(CComboBox& delimiters);
// Display name <-> delimiter character, both ways (as the core's DelimiterText).
CString DelimiterText(const CString& text);

// The source a dialog's fields describe, for the preview: a delimited text file, or a database's table or statement.
void DescribeTextSource(torvane::RecipientsListRecord& record, const CString& file, const CString& delimiter_text,
                        int has_header);
void DescribeDatabaseSource(torvane::RecipientsListRecord& record, int kind, const CString& connection,
                            int use_statement, const CString& table, const CString& statement);

// The name in brackets, a "]" in it doubled: "a]b" gives "[a]]b]".
CString BracketedName(const CString& name);
// "Select * from [table]", the table's name bracketed.
CString StatementForTable(const CString& table);
// The Data Source of a connection string without its quotes; empty when it names none.
CString DataSourceOf(const CString& connection);
// The connection strings for an Access file and an Excel workbook.
CString AccessConnection(const CString& path);
CString ExcelConnection(const CString& path);

// A file-open dialog (read-only box hidden) with the title and filter; true with the chosen path (host form) when
// the user chose a file.
bool ChooseSourceFile(CWnd* parent, const WCHAR* title, const WCHAR* filter, CString& path);
inline constexpr const WCHAR* kTextFileFilter = L"Text Files (*.txt, *.csv)|*.txt; *.csv|All Files (*.*)|*.*||";

// Opens the file with the shell's "open" verb; nothing for an empty path.
void OpenSourceFile(CWnd* parent, const CString& path);

// The "..." button: the open-file picture with white transparent, no text.
void SetUpOpenFileButton(CExtFooButton& button);

// Case-blind comparison of two texts (names, paths, connection strings).
bool SameText(const CString& a, const CString& b);
