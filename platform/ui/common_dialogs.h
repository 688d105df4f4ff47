// The system's common dialogs: open/save file (one or many files) and colour. The OPENFILENAME / CHOOSECOLOR
// structures stay public (m_ofn, m_cc) so that callers set titles, folders and hooks before DoModal.
#pragma once

#include "platform/ui/cstring.h"
#include "platform/ui/list_ctrl.h"

#include <windows.h>
#include <commdlg.h>

#include <array>
#include <string>
#include <vector>

class CWnd;

class CFileDialog {
 public:
  // filter: pairs of "description|pattern|" ending with "|" (the usual bar-separated form); flags: OFN_*.
  CFileDialog(BOOL open_dialog, const WCHAR* default_ext = nullptr, const WCHAR* file_name = nullptr,
              DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const WCHAR* filter = nullptr,
              CWnd* parent = nullptr);
  CFileDialog(const CFileDialog&) = delete;
  CFileDialog& operator=(const CFileDialog&) = delete;
  virtual ~CFileDialog() = default;

  OPENFILENAMEW m_ofn{};
  BOOL m_bOpenFileDialog;

  // IDOK when the user chose, IDCANCEL otherwise (also when the dialog failed: CommDlgExtendedError tells).
  virtual INT_PTR DoModal();

  // The chosen file (the first one of a multiple choice), and every chosen file.
  CString GetPathName() const;
  std::vector<CString> GetPathNames() const;

 private:
  // The buffer the dialog writes its result into; multiple choices get room for many names.
  void SizeFileBuffer(size_t units);
  std::u16string filter_;
  std::u16string default_ext_;
  std::vector<WCHAR> file_buffer_;
  CWnd* parent_;
};

class CColorDialog {
 public:
  explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);
  CColorDialog(const CColorDialog&) = delete;
  CColorDialog& operator=(const CColorDialog&) = delete;
  virtual ~CColorDialog() = default;

  CHOOSECOLORW m_cc{};

  virtual INT_PTR DoModal();
  COLORREF GetColor() const { return m_cc.rgbResult; }
  void SetCurrentColor(COLORREF color);

 private:
  std::array<COLORREF, 16> custom_colors_;
  CWnd* parent_;
};

namespace ui {

// "Text (*.txt)|*.txt|All (*.*)|*.*||" as the dialog takes it: each bar a null, ending in two nulls.
std::u16string FileDialogFilter(const WCHAR* bar_separated);
// The paths in an explorer-style result buffer: one full path, or a folder followed by names (each ended by a null,
// the list by two).
std::vector<CString> FileDialogPaths(const WCHAR* buffer, size_t size);

}  // namespace ui
