// CImageList: an image list that destroys itself (RAII); FromHandle lends a wrapper that owns nothing (the list of a
// control, say).
#pragma once

#include "platform/ui/geometry.h"

#include <windows.h>
#include <commctrl.h>

#include <utility>

class CBitmap;

class CImageList {
 public:
  HIMAGELIST m_hImageList = nullptr;

  CImageList() = default;
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;
  CImageList(CImageList&& other) noexcept { *this = std::move(other); }
  CImageList& operator=(CImageList&& other) noexcept;
  virtual ~CImageList() { DeleteImageList(); }

  operator HIMAGELIST() const { return m_hImageList; }  // NOLINT
  HIMAGELIST GetSafeHandle() const { return m_hImageList; }
  static CImageList* FromHandle(HIMAGELIST list);
  BOOL Attach(HIMAGELIST list);
  HIMAGELIST Detach();

  // flags: ILC_COLOR* with ILC_MASK; initial and grow are counts of images.
  BOOL Create(int width, int height, UINT flags, int initial, int grow);
  // A list cut from a bitmap resource in images width pixels wide; mask_color marks the transparent pixels.
  BOOL Create(UINT bitmap_id, int width, int grow, COLORREF mask_color);
  BOOL DeleteImageList();

  int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
  CSize GetIconSize() const;
  // Each returns the new image's index, or -1.
  int Add(HICON icon) { return ImageList_AddIcon(m_hImageList, icon); }
  int Add(CBitmap* bitmap, COLORREF mask_color);
  BOOL Remove(int index) { return ImageList_Remove(m_hImageList, index); }

 private:
  bool owned_ = true;
};
