// The formatting toolbar's font combos: CFontPreviewCombo lists face names, each drawn in its own face, and
// CFontSizeCombo the seven HTML text sizes. The installed faces are collected once per run by a worker thread.
#pragma once

#include <atomic>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/image_list.h"

// Face names in enumeration order, filled by EnumFontsThread; read only after FontsReady is 1.
extern std::vector<CString> FontNameList;
extern std::atomic<int> FontsReady;

// Thread procedure: enumerates the fonts of the window's device context into FontNameList, then sets FontsReady.
DWORD WINAPI EnumFontsThread(LPVOID window);
int CALLBACK EnumFontsProc(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD font_type, LPARAM user);

// The enumeration thread, joined when this object dies, so the list it appends to is never gone under it. The main
// window starts it on itself as it opens and keeps it as a member; the HTML page waits for FontsReady.
class EnumFontsRunner {
 public:
  EnumFontsRunner() = default;
  EnumFontsRunner(const EnumFontsRunner&) = delete;
  EnumFontsRunner& operator=(const EnumFontsRunner&) = delete;
  ~EnumFontsRunner() { Join(); }

  // Starts the enumeration on the window's device context; FALSE when one has already started in this run (a second
  // would append to the list the windows read) or the thread cannot be made.
  BOOL Start(HWND window);
  void Join();

 private:
  HANDLE thread_ = nullptr;
};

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

class CFontSizeCombo : public CComboBox {
 public:
  void FillSizes();
  void SelectSize(int points);
  int GetSelectedSize() const;
};
