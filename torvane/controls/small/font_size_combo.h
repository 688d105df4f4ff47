// CFontSizeCombo: the formatting toolbar's combo of the seven HTML text sizes.
#pragma once

#include "platform/ui/controls.h"

class CFontSizeCombo : public CComboBox {
 public:
  void FillSizes();
  void SelectSize(int points);
  int GetSelectedSize() const;
};
