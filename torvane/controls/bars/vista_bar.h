// CVistaBar: the coloured header band of the dialogs and wizard pages: a three-colour gradient, a picture at the
// left, white lines of text from the language file, a white gloss over the upper edge and a double frame.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/gdi.h"

#include <string_view>

class CVistaBar : public CStatic {
 public:
  CVistaBar();
  ~CVistaBar() override;

  // Picture and lines from the language file's section (keys VistaBarPNG or VistaBarBMP, VistaBarCnt and
  // VistaBar001...); the title becomes empty.
  void LoadFromIni(std::string_view section, std::string_view language_file);
  // The picture file (PNG or BMP); one that cannot be read leaves the picture area empty.
  void LoadPicture(std::string_view path);
  // Paints the whole bar into dc (the window's paint, and WM_PRINTCLIENT).
  void Paint(HDC dc);

  const CString& TitleText() const { return m_strTitle; }
  const CString& LinesText() const { return m_strLines; }
  BOOL HasPictureFlag() const { return m_bPicture; }
  HBITMAP Picture() const { return m_picture; }

  // More lines than a header band can show are not read: the count comes from a file anyone can edit.
  static constexpr int kMaxLines = 16;

 protected:
  void OnPaint();
  LRESULT OnPrintClient(WPARAM dc, LPARAM);
  void DrawGradient(HDC dc, const RECT& rect);

  DECLARE_MESSAGE_MAP()

 private:
  CBitmap m_picture;
  CBitmap m_gloss;
  BOOL m_bPicture = FALSE;
  CFont m_fontTitle, m_fontText;
  CString m_strTitle, m_strLines;
};
