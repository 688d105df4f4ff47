/*
 * Ties the lifetime of a native image list to its wrapper. Each way of creating a list goes
 * through Attach, which drops the list held before and takes ownership, while FromHandle makes
 * wrappers that merely borrow. DeleteImageList reads that difference from owned_ when it lets go
 * of the handle.
 */
#include "platform/ui/image_list.h"

#include "platform/ui/gdi.h"
#include "platform/ui/temp_objects.h"

CImageList& CImageList::operator=(CImageList&& other) noexcept {
  // Without this test a self-move would destroy the very list it is meant to keep.
  if (this != &other) {
    DeleteImageList();
    m_hImageList = other.m_hImageList;
    owned_ = other.owned_;
    other.m_hImageList = nullptr;
  }
  return *this;
}

CImageList* CImageList::FromHandle(HIMAGELIST list) {
  if (!list) return nullptr;
  return ui::detail::TempPool<CImageList>::Current().Get(list, [list] {
    auto object = std::make_unique<CImageList>();
    object->m_hImageList = list;
    object->owned_ = false;
    return object;
  });
}

BOOL CImageList::Attach(HIMAGELIST list) {
  if (!list) return FALSE;
  DeleteImageList();
  m_hImageList = list;
  owned_ = true;
  return TRUE;
}

HIMAGELIST CImageList::Detach() {
  HIMAGELIST list = m_hImageList;
  m_hImageList = nullptr;
  return list;
}

BOOL CImageList::Create(int width, int height, UINT flags, int initial, int grow) {
  // A failed creation yields null, which Attach refuses before it touches the current list, so the
  // old images survive.
  return Attach(ImageList_Create(width, height, flags, initial, grow));
}

BOOL CImageList::Create(UINT bitmap_id, int width, int grow, COLORREF mask_color) {
  return Attach(ImageList_LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(bitmap_id), width, grow, mask_color,
                                     IMAGE_BITMAP, LR_CREATEDIBSECTION));
}

BOOL CImageList::DeleteImageList() {
  if (!m_hImageList) return FALSE;
  // A borrowed list is only forgotten, and that counts as success.
  const BOOL destroyed = owned_ ? ImageList_Destroy(m_hImageList) : TRUE;
  m_hImageList = nullptr;
  return destroyed;
}

CSize CImageList::GetIconSize() const {
  int width = 0, height = 0;
  ImageList_GetIconSize(m_hImageList, &width, &height);
  return {width, height};
}

int CImageList::Add(CBitmap* bitmap, COLORREF mask_color) {
  return ImageList_AddMasked(m_hImageList, bitmap ? static_cast<HBITMAP>(*bitmap) : nullptr, mask_color);
}
