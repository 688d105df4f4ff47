// Small modal dialogs of the HTML body: the body's background, a block of HTML source to insert, and the import
// of a local file or a web page. The caller sets the inputs, runs the dialog and reads the members after OK.
#pragma once

#include "platform/ui/common_controls.h"
#include "platform/ui/dialog.h"
#include "torvane/controls/small/colour_picker.h"
#include "torvane/controls/small/edit_prompt.h"
#include "torvane/controls/bars/vista_bar.h"

class CDlgHtmBackground : public CDialog {
 public:
  explicit CDlgHtmBackground(CWnd* parent = nullptr);

  CString m_strImage;
  COLORREF m_crColour = RGB(255, 255, 255);

  CColourPicker& Picker() { return m_picker; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  LRESULT OnColourPicked(WPARAM, LPARAM);
  void OnRgbChange();
  void OnBrowse();
  DECLARE_MESSAGE_MAP()

 private:
  // The picker's colour, a system colour index turned into that colour.
  COLORREF PickedColour() const;
  void ShowRgb(COLORREF colour);

  CColourPicker m_picker;
  CVistaBar m_bar;
  CSpinButtonCtrl m_spinRed, m_spinGreen, m_spinBlue;
  // Set while the edits are filled from the picker, so their change notes do not feed back.
  bool m_filling = false;
};

class CDlgHtmlPaste : public CDialog {
 public:
  explicit CDlgHtmlPaste(CWnd* parent = nullptr);
  CString m_strHtml;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};

class CDlgImport : public CDialog {
 public:
  explicit CDlgImport(CWnd* parent = nullptr);

  int m_nMode = 0;  // 0: a local file, 1: a web page
  CString m_strFile;
  CString m_strAddress = L"http://";

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnModeChange();
  DECLARE_MESSAGE_MAP()

 private:
  CVistaBar m_bar;
  CXEditPrompt m_editFile;
  CXEditPrompt m_editAddress;
};

// Colour of a body's bgColor text: "#rrggbb", a colour name the picker knows, "r,g,b"; white when empty. A system
// colour index becomes that colour.
COLORREF BodyColourFromText(const CString& text);
// The number the body's bgColor takes: red in bits 16 to 23, green 8 to 15, blue 0 to 7.
long BodyColourNumber(COLORREF colour);
