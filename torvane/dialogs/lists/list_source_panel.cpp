/*
 * Keeps a list window's source fields and preview in step. A handler takes the controls into the
 * window's members, changes those, and writes them back to the controls; where the source must be
 * opened, the work goes through Read. The panels hold references to the window's members, which
 * must therefore outlive them. Reads work on copies in a shared Job, because the window goes on
 * handling messages meanwhile, and IsReading turns further requests away until the read is over.
 */
#include "torvane/dialogs/lists/list_source_panel.h"

#include "torvane/core/recipients/ado_handles.h"
#include "torvane/dialogs/lists/list_source_fields.h"

#include <memory>
#include <string>
#include <vector>

SourcePreviewPanel::SourcePreviewPanel(Parts parts, Describe describe)
    : parts_(parts), describe_(std::move(describe)) {}

bool SourcePreviewPanel::TakeCancel() { return CancelWhileRunning(read_); }

bool SourcePreviewPanel::TakeSetCursor() { return SetWaitCursorWhileRunning(read_); }

// The handle is noted before Run because messages handled during the work can destroy the window
// or make it anew; a finished result counts only when the same handle is still there afterwards.
bool SourcePreviewPanel::Read(std::function<void()> work) {
  if (IsReading()) return false;
  const HWND window = parts_.window.m_hWnd;
  const bool finished = read_.Run(std::move(work));
  return finished && window && ::IsWindow(window) && parts_.window.m_hWnd == window;
}

bool SourcePreviewPanel::TakeControls() { return !IsReading() && parts_.window.UpdateData(TRUE); }

void SourcePreviewPanel::ClearPreview() { ClearDataPreview(parts_.preview); }

bool SourcePreviewPanel::RefreshPreview() {
  if (IsReading()) return false;
  ClearPreview();
  struct Job {
    torvane::RecipientsListRecord record;
    int limit = 0;
    DataPreviewRead read;
  };
  // The thread's function shares ownership of the job, so a read that was given up can still write
  // its result after this method has returned.
  auto job = std::make_shared<Job>();
  describe_(job->record);
  job->record.FieldEmail = parts_.address.ToUtf8();
  job->record.FieldName = parts_.name.ToUtf8();
  job->limit = DataPreviewLimit();
  if (!Read([job] { job->read = ReadDataPreview(job->record, job->limit); })) return false;
  ShowDataPreview(job->read, job->record.FieldEmail, job->record.FieldName, parts_.preview);
  TakeChosenFields(parts_.preview, parts_.address, parts_.name);
  return true;
}

DatabaseSourcePanel::DatabaseSourcePanel(Parts parts, Describe describe, Fields fields)
    : SourcePreviewPanel(parts, std::move(describe)), fields_(fields) {}

void DatabaseSourcePanel::EnableSourceControls() {
  fields_.statement_edit.EnableWindow(fields_.use_statement ? TRUE : FALSE);
  fields_.tables.EnableWindow(fields_.use_statement ? FALSE : TRUE);
}

bool DatabaseSourcePanel::RefillTables() {
  if (IsReading()) return false;
  // Emptied before the read, so a read given up leaves no tables of the former source. This also
  // drops the selection, which the caller restores with UpdateData(FALSE).
  fields_.tables.ResetContent();
  struct Job {
    std::string connection;
    std::vector<std::string> names;
  };
  auto job = std::make_shared<Job>();
  job->connection = fields_.connection.ToUtf8();
  if (!Read([job] { torvane::AdoListTables(job->connection, job->names); })) return false;
  for (const std::string& name : job->names) fields_.tables.AddString(CString::FromUtf8(name));
  return true;
}

void DatabaseSourcePanel::EditDataLink(const PromptConnection& prompt, CString& target_file, bool start_over) {
  if (!TakeControls()) return;
  const CString chosen = prompt(&parts_.window, fields_.connection);
  // An empty answer, or the same string in other letter case, changes nothing and starts no read.
  if (chosen.IsEmpty() || SameText(chosen, fields_.connection)) return;
  const CString data_source = DataSourceOf(chosen);
  if (!data_source.IsEmpty()) target_file = data_source;
  fields_.connection = chosen;
  if (start_over) {
    fields_.use_statement = 0;
    fields_.statement = L"Select * from [Table]";
    fields_.table.Empty();
    parts_.address.Empty();
    parts_.name.Empty();
  }
  parts_.window.UpdateData(FALSE);
  EnableSourceControls();
  ClearPreview();
  if (RefillTables()) parts_.window.UpdateData(FALSE);  // the table again, when the new source has it
}

void DatabaseSourcePanel::OnTableChosen() {
  if (!TakeControls()) return;
  fields_.statement = StatementForTable(fields_.table);
  // OnDataPreview begins by reading the controls back, so the new statement must be in them first
  // or the old one would replace it. For the table "a]b" it is "Select * from [a]]b]".
  parts_.window.UpdateData(FALSE);
  OnDataPreview();
}

void DatabaseSourcePanel::OnUseStatement(bool clear_preview) {
  if (!TakeControls()) return;
  EnableSourceControls();
  if (clear_preview) ClearPreview();
}

void DatabaseSourcePanel::OnDataPreview() {
  if (!TakeControls()) return;
  ClearPreview();
  // Without a table or a statement there is nothing to read.
  if (fields_.use_statement || !fields_.table.IsEmpty()) RefreshPreview();
  parts_.window.UpdateData(FALSE);
}

TextSourcePanel::TextSourcePanel(Parts parts, Describe describe, CString& target_file)
    : SourcePreviewPanel(parts, std::move(describe)), target_file_(target_file) {}

void TextSourcePanel::OnBrowse(const ChooseFile& choose) {
  if (!TakeControls()) return;
  CString path;
  if (!choose(&parts_.window, L"Select Text File", kTextFileFilter, path) || SameText(path, target_file_)) return;
  target_file_ = path;
  parts_.window.UpdateData(FALSE);
  OnSourceSettingChanged();
}

void TextSourcePanel::OnSourceSettingChanged() {
  if (!TakeControls()) return;
  // The preview may change the address and name fields, so the members go back to the controls
  // afterwards.
  RefreshPreview();
  parts_.window.UpdateData(FALSE);
}
