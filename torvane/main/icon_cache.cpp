#include "torvane/main/icon_cache.h"

#include "platform/ui/win_app.h"
#include "torvane/main/program_icons.h"

#include <algorithm>

CIconCache IconCache;

int IconCacheFind(int key) {
  auto found = std::find(IconCache.keys.begin(), IconCache.keys.end(), key);
  return found == IconCache.keys.end() ? -1 : static_cast<int>(found - IconCache.keys.begin());
}

int IconCacheAdd(const WCHAR* icon_file, int key) {
  if (const int index = IconCacheFind(key); index >= 0) return index;
  const bool from_file = icon_file && *icon_file;
  HICON icon = from_file ? torvane::LoadFileIcon(icon_file, IconCache.icon_width)
                         : static_cast<HICON>(::LoadImageW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(key), IMAGE_ICON,
                                                           IconCache.icon_width, IconCache.icon_height, 0));
  if (!icon) return -1;
  const int added = IconCache.images.Add(icon);
  ::DestroyIcon(icon);
  if (added < 0) return -1;
  IconCache.keys.push_back(key);
  IconCache.texts.push_back(from_file ? CString(icon_file) : CString::Formatted(L"%d", key));
  return static_cast<int>(IconCache.keys.size()) - 1;
}
