// The menu commands' icons: one image list, with parallel lists of the command id and of the source (the icon file,
// or the resource id as decimal text) of each image.
#pragma once

#include "platform/ui/cstring.h"
#include "platform/ui/image_list.h"

#include <vector>

struct CIconCache {
  // The index of key's image, -1 when the cache has none.
  int Find(int key) const;
  // The index of key's image, loaded from icon_file (its first icon) or, without a file, from the program's icon
  // resource numbered key; -1 when no icon could be loaded.
  int Add(const WCHAR* icon_file, int key);

  CImageList images;
  int icon_width = 16;
  int icon_height = 16;
  std::vector<int> keys;
  std::vector<CString> texts;
};
