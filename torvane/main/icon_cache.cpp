/*
 * Loads each icon once into a shared image list and finds it again by key. An image's position is
 * also its index in keys and texts, which therefore grow only after the image itself was added.
 */
#include "torvane/main/icon_cache.h"

#include "platform/ui/win_app.h"
#include "torvane/controls/program_icons.h"

#include <algorithm>

int CIconCache::Find(int key) const {
  auto found = std::find(keys.begin(), keys.end(), key);
  return found == keys.end() ? -1 : static_cast<int>(found - keys.begin());
}

int CIconCache::Add(const WCHAR* icon_file, int key) {
  if (const int index = Find(key); index >= 0) return index;
  // The list is made with the first icon, so a different icon_width or icon_height must be set
  // before that.
  if (!images.m_hImageList && !images.Create(icon_width, icon_height, ILC_COLOR32 | ILC_MASK, 1, 16)) return -1;
  const bool from_file = icon_file && *icon_file;
  HICON icon = from_file ? torvane::LoadFileIcon(icon_file, icon_width)
                         : static_cast<HICON>(::LoadImageW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(key), IMAGE_ICON,
                                                           icon_width, icon_height, 0));
  if (!icon) return -1;
  const int added = images.Add(icon);
  ::DestroyIcon(icon);
  if (added < 0) return -1;
  keys.push_back(key);
  texts.push_back(from_file ? CString(icon_file) : CString::Formatted(L"%d", key));
  return static_cast<int>(keys.size()) - 1;
}
