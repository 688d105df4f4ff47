// CDlgConnectionString: where the user builds the connection string of a database list, in place of the system's
// data link dialog. The string is built from an ODBC data source, an ODBC driver with a database file, or an Access
// or Excel file, and stays editable; Test Connection opens it (on a thread of its own) and says how that went.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "torvane/dialogs/background_call.h"

class CDlgConnectionString : public CDialog {
 public:
  enum Origin : int { kFromDataSource = 0, kFromDriver = 1, kFromFile = 2 };

  explicit CDlgConnectionString(CWnd* parent = nullptr);

  CString m_strConnection;  // in: the string to start from; after IDOK: the string chosen (trimmed, not empty)
  int m_nOrigin = kFromDataSource;
  CString m_strDatabase;  // the driver's database file (host path)
  CString m_strFile;      // the Access or Excel file (host path)

  // The string the current choices make (empty while they name nothing).
  CString BuiltConnection() const;
  // Opens the string on a thread of its own: false when the wait was given up; else failure is "" when it opened, or
  // the reason it did not.
  bool TestConnection(CString& failure);
  const CString& TestResult() const { return m_strResult; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnSetCursor(CWnd* window, UINT hit, UINT message);
  void OnOriginChanged();
  void OnChoiceChanged();
  void OnBrowseDatabase();
  void OnBrowseFile();
  void OnTest();
  DECLARE_MESSAGE_MAP()

 private:
  // Takes the existing string apart into the choices it came from, where it can.
  void ReadExisting();
  void EnableOriginControls();
  void ShowBuiltConnection();

  CComboBox m_comboDataSource;
  CComboBox m_comboDriver;
  CString m_strDataSource;
  CString m_strDriver;
  CString m_strResult;
  BackgroundCall m_test;
};

// Runs the dialog modally; the chosen string, or empty when the user cancelled.
CString PromptConnectionString(CWnd* parent, const CString& existing);
// From now on the core's connection-string prompt (AdoPromptConnectionString) runs this dialog, owned by the calling
// thread's active window.
void UseConnectionStringDialog();
