// CFontPreviewCombo: the formatting toolbar's face combo, each face name drawn in its own face.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/gdi.h"
#include "platform/ui/image_list.h"

class CFontPreviewCombo : public CComboBox {
 public:
  // The ways an item shows its face (the program keeps the first).
  enum PreviewStyle { kNameInFace = 0, kNameOnly, kNameThenSample, kSampleThenName, kSampleOnly };

  CFontPreviewCombo();

  void AddStandardFonts();

  void DrawItem(LPDRAWITEMSTRUCT item) override;
  void MeasureItem(LPMEASUREITEMSTRUCT item) override;

  CString m_sampleText = L"abcdeABCDE";
  COLORREF m_sampleColor = RGB(60, 0, 0);
  int FontPreviewStyle = kNameInFace;
  int m_fontHeight = 13;

 protected:
  void OnDropDown();
  DECLARE_MESSAGE_MAP()

 private:
  BOOL CreateFaceFont(CFont& font, const CString& face) const;

  CImageList m_glyphsTrueType;
  CImageList m_glyphsOther;
  int m_widestName = 0;
  int m_widestSample = 0;
};
