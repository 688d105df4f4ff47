/*
 * Paints and measures the items of an owner-drawn combo, building a font for each face on the fly.
 * MeasureItem records the widest name and sample seen so far; DrawItem uses these widths to line
 * up the second column, and OnDropDown uses them to size the list. The two-column layouts
 * therefore depend on the items having been measured before they are drawn or dropped down.
 */
#include "torvane/controls/small/font_preview_combo.h"

#include <algorithm>
#include <cstdlib>

#include "torvane/resource/resource.h"

BEGIN_MESSAGE_MAP(CFontPreviewCombo, CComboBox)
  ON_CONTROL_REFLECT(CBN_DROPDOWN, OnDropDown)
END_MESSAGE_MAP()

CFontPreviewCombo::CFontPreviewCombo() {
  constexpr COLORREF kTransparent = RGB(0, 255, 0);
  m_glyphsTrueType.Create(IDB_FONT_TRUETYPE, 12, 1, kTransparent);
  m_glyphsOther.Create(IDB_FONT_OTHER, 12, 1, kTransparent);
}

void CFontPreviewCombo::AddStandardFonts() {
  // Offered before the enumeration has ended, whether or not the faces exist.
  for (const WCHAR* face : {L"Arial", L"MS Sans Serif", L"MS Comic Sans", L"Tahoma", L"Times New Roman", L"Vendena"}) {
    const int index = AddString(face);
    // Data without bit 0x10 makes DrawItem show the m_glyphsTrueType picture.
    if (index >= 0) SetItemData(index, 0);
  }
  SetCurSel(0);
  Invalidate();
}

BOOL CFontPreviewCombo::CreateFaceFont(CFont& font, const CString& face) const {
  LOGFONTW description{};
  // A positive height is matched against the font's cell height, a negative one against its
  // character height; MeasureItem accepts both signs.
  description.lfHeight = m_fontHeight;
  description.lfWeight = FW_NORMAL;
  description.lfCharSet = DEFAULT_CHARSET;
  description.lfOutPrecision = OUT_DEFAULT_PRECIS;
  description.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  description.lfQuality = ANTIALIASED_QUALITY;
  description.lfPitchAndFamily = DEFAULT_PITCH;
  ::lstrcpynW(description.lfFaceName, face, LF_FACESIZE);
  return font.CreateFontIndirect(&description);
}

void CFontPreviewCombo::DrawItem(LPDRAWITEMSTRUCT item) {
  CDC* dc = CDC::FromHandle(item->hDC);
  CRect rect(item->rcItem);
  if (item->itemState & ODS_FOCUS) dc->DrawFocusRect(&rect);
  // An ID of -1 means that there is no item, as in an empty combo, so there is no text to fetch.
  if (item->itemID == static_cast<UINT>(-1)) return;

  // The face font outlives the saved state, whose end selects the DC's own font back before the face is deleted.
  CFont face;
  const ScopedSavedDC saved(*dc);
  CBrush background;
  COLORREF sample_color = m_sampleColor;
  if (item->itemState & ODS_SELECTED) {
    background.CreateSysColorBrush(COLOR_HIGHLIGHT);
    sample_color = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    dc->SetTextColor(sample_color);
  } else {
    background.CreateSolidBrush(::GetBkColor(*dc));
  }
  dc->SetBkMode(TRANSPARENT);
  dc->FillRect(&rect, &background);

  const CString name = GetLBText(static_cast<int>(item->itemID));
  CImageList& glyphs = (item->itemData & 0x10) ? m_glyphsOther : m_glyphsTrueType;
  if (glyphs.GetSafeHandle()) ImageList_Draw(glyphs, 0, *dc, rect.left + 5, rect.top + 1, ILD_TRANSPARENT);
  // With the item's left at 0, the 12-pixel glyph covers 5 to 17 and the text starts at 12 + 10 =
  // 22.
  rect.left += 12;

  // Only kNameOnly can do without the face font; in the other styles a failure leaves the item
  // with its background and glyph.
  if (FontPreviewStyle != kNameOnly && !CreateFaceFont(face, name)) return;
  CFont* control_font = GetFont();
  const bool in_edit_part = (item->itemState & ODS_COMBOBOXEDIT) != 0;
  // Each text stands with its top at the centre less half its height.
  auto draw = [&](CFont* font, const CString& text, int x, COLORREF color, bool colored) {
    if (font && font->GetSafeHandle()) dc->SelectObject(font);
    if (colored) dc->SetTextColor(color);
    const CSize size = dc->GetTextExtent(text);
    // In an item from 0 to 16, text 13 high starts at 8 - 6 = 2.
    dc->TextOut(x, (rect.top + rect.bottom) / 2 - size.cy / 2, text);
    return size.cx;
  };
  const int x = rect.left + 10;
  switch (FontPreviewStyle) {
    case kNameInFace:
      draw(&face, name, x, 0, false);
      break;
    case kNameOnly:
      draw(control_font, name, x, 0, false);
      break;
    case kNameThenSample: {
      const int width = draw(control_font, name, x, 0, false);
      // In the list the second column starts 10 pixels past the widest first text: with
      // m_widestName 80, names end by rect.left + 90 and samples start at rect.left + 100. The
      // edit part shows one item, so there the sample follows that item's own name.
      draw(&face, m_sampleText, rect.left + 20 + (in_edit_part ? width : m_widestName), sample_color, true);
      break;
    }
    case kSampleThenName: {
      const int width = draw(&face, m_sampleText, x, sample_color, true);
      draw(control_font, name, rect.left + 20 + (in_edit_part ? width : m_widestSample), 0, false);
      break;
    }
    default:
      draw(&face, m_sampleText, x, 0, false);
      break;
  }
}

void CFontPreviewCombo::MeasureItem(LPMEASUREITEMSTRUCT item) {
  if (item->itemID == static_cast<UINT>(-1)) return;
  CFont face;
  if (!CreateFaceFont(face, GetLBText(static_cast<int>(item->itemID)))) return;
  LOGFONTW description{};
  face.GetLogFont(&description);
  if (FontPreviewStyle == kNameThenSample || FontPreviewStyle == kSampleThenName) {
    CClientDC dc(this);
    const ScopedSelection font(dc, ::GetStockObject(DEFAULT_GUI_FONT));  // then the face
    // The maxima only grow while a two-column style is in use; measuring an item in another style
    // resets both to 0.
    m_widestName = std::max<int>(m_widestName, dc.GetTextExtent(GetLBText(static_cast<int>(item->itemID))).cx);
    dc.SelectObject(face.GetSafeHandle());
    m_widestSample = std::max<int>(m_widestSample, dc.GetTextExtent(m_sampleText).cx);
  } else {
    m_widestName = 0;
    m_widestSample = 0;
  }
  // lfHeight may be negative, so its size is taken: 13 and -13 both give items 13 high.
  item->itemHeight = static_cast<UINT>(std::abs(description.lfHeight));
}

void CFontPreviewCombo::OnDropDown() {
  const int scroll = ::GetSystemMetrics(SM_CXVSCROLL);
  int width = scroll + 12 + m_widestName;
  if (FontPreviewStyle == kNameThenSample || FontPreviewStyle == kSampleThenName) {
    // With a scroll bar of 17, samples of 60 and names of 80 this gives 17 + 60 + 80 + 32 = 189,
    // and the call below asks for 206.
    width = scroll + m_widestSample + m_widestName + 32;
  } else if (FontPreviewStyle == kSampleOnly) {
    width = scroll + 12 + m_widestSample;
  }
  // Windows treats this as a minimum and keeps the list at least as wide as the combo.
  SetDroppedWidth(static_cast<UINT>(width + scroll));
}
