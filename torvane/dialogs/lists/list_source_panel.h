// The part of a recipients list's editor and of the new-list wizard's source pages that names the list's source and
// previews it, with the handlers both share. Whatever opens the source (its tables, its first rows) runs on a thread
// of its own: the window goes on answering with the wait cursor, Escape gives the read up, one read runs at a time,
// and a result is shown only while its window is still there.
#pragma once

#include "platform/ui/controls.h"
#include "torvane/controls/small/edit_prompt.h"
#include "torvane/core/store/recipients_list_file.h"
#include "torvane/dialogs/background_call.h"
#include "torvane/dialogs/lists/data_preview.h"

#include <functional>

// Posted by a window to itself to read its source once it is shown.
inline constexpr UINT kReadListSourceMessage = WM_APP + 0x141;

class SourcePreviewPanel {
 public:
  // The window, its preview controls and the members that hold the chosen fields.
  struct Parts {
    CWnd& window;
    DataPreviewControls preview;
    CString& address;
    CString& name;
  };
  // Fills a record with the source the window's members describe.
  using Describe = std::function<void(torvane::RecipientsListRecord& record)>;

  SourcePreviewPanel(Parts parts, Describe describe);
  SourcePreviewPanel(const SourcePreviewPanel&) = delete;
  SourcePreviewPanel& operator=(const SourcePreviewPanel&) = delete;

  bool IsReading() const { return read_.IsRunning(); }
  // A read runs, or one is posted (kReadListSourceMessage) for when the window is shown.
  bool IsReadingOrPosted() const { return read_posted_ || IsReading(); }
  // Posts the window the read of its source, for once it is shown; TakePostedRead when it arrives.
  void PostRead() {
    read_posted_ = true;
    parts_.window.PostMessage(kReadListSourceMessage);
  }
  void TakePostedRead() { read_posted_ = false; }
  // Escape or Cancel while a read runs gives the read up, not the window: true when it was taken so.
  bool TakeCancel();
  // The wait cursor over the window while a read runs: true when it was set.
  bool TakeSetCursor();

  void ClearPreview();
  // Clears the preview and fills it from the source; the fields become what it could select. False when nothing
  // was shown: the read was given up, another one runs, or the window went away.
  bool RefreshPreview();

 protected:
  // Runs work on a thread of its own while the window's messages are handled. The work must hold copies of what
  // it needs: a read given up ends unobserved. False as RefreshPreview.
  bool Read(std::function<void()> work);
  // Reads the window's fields from its controls; false when they are not valid or a read runs.
  bool TakeControls();

  Parts parts_;
  Describe describe_;

 private:
  BackgroundCall read_;
  bool read_posted_ = false;
};

// A database's source: the connection string, a table or a statement.
class DatabaseSourcePanel : public SourcePreviewPanel {
 public:
  struct Fields {
    CString& connection;
    int& use_statement;
    CString& table;
    CString& statement;
    CXEditPrompt& connection_edit;
    CXEditPrompt& statement_edit;
    CComboBox& tables;
  };
  using PromptConnection = std::function<CString(CWnd* parent, const CString& existing)>;

  DatabaseSourcePanel(Parts parts, Describe describe, Fields fields);

  // The statement while "Use SQL Statement" is ticked, else the table.
  void EnableSourceControls();
  // The tables of the connection's source, in place of the combo's entries; false as RefreshPreview.
  bool RefillTables();
  // "Config...": the connection-string dialog on the current string. A new one names the target file when it has a
  // data source, replaces the string and refills the tables; start_over also empties the table, the statement and
  // the fields (the wizard), else they stay (the editor).
  void EditDataLink(const PromptConnection& prompt, CString& target_file, bool start_over);
  // A table chosen: its statement, then the preview.
  void OnTableChosen();
  // "Use SQL Statement" clicked.
  void OnUseStatement(bool clear_preview);
  // "Data Preview": the preview again, when a table or a statement names what to read.
  void OnDataPreview();

 private:
  Fields fields_;
};

// A delimited text file's source.
class TextSourcePanel : public SourcePreviewPanel {
 public:
  using ChooseFile = std::function<bool(CWnd* parent, const WCHAR* title, const WCHAR* filter, CString& path)>;

  TextSourcePanel(Parts parts, Describe describe, CString& target_file);

  // "Browse...": a new file becomes the target file and is previewed.
  void OnBrowse(const ChooseFile& choose);
  // The delimiter, the header box or "Data Preview": the preview again.
  void OnSourceSettingChanged();

 private:
  CString& target_file_;
};
