// Small pieces the tool windows share: the header bar and picture buttons set up alike, one pending message handled,
// files opened with the user's application, and the guard that keeps a fill from starting inside another.
#pragma once

#include "torvane/resource/button_pictures.h"
#include "platform/ui/cstring.h"

#include <string>
#include <string_view>

class ControlAnchoring;
class CWnd;
class CVistaBar;
class CExtFooButton;

namespace torvane {

// The header bar's picture and lines from the section of the current language file.
void LoadHeaderBar(CVistaBar& bar, std::string_view section);
// A small flat button that shows only its bitmap resource, white drawn transparent.
void SetPictureButton(CExtFooButton& button, int bitmap_id, COLORREF clear = RGB(255, 255, 255));
// A message box over owner (the desktop when there is none or it has no window); the button pressed.
int ShowMessage(CWnd* owner, const CString& text, unsigned type);
// Opens a file or folder with the user's application, as the shell's "open" does.
void OpenWithShell(std::string_view path);

// Adds the dialog's control of that id to the anchoring.
void Anchor(ControlAnchoring& anchoring, CWnd& dialog, int control_id, unsigned long flags);

inline CString Wide(std::string_view utf8) { return CString::FromUtf8(utf8); }

// Set while a fill that handles messages runs; a second fill that starts meanwhile (a click handled by the first)
// sees it busy and returns at once instead of mixing its rows into the first one's.
class FillGuard {
 public:
  explicit FillGuard(bool& running) : running_(running), entered_(!running) { running_ = true; }
  ~FillGuard() {
    if (entered_) running_ = false;
  }
  FillGuard(const FillGuard&) = delete;
  FillGuard& operator=(const FillGuard&) = delete;
  // False when another fill was already running.
  bool entered() const { return entered_; }

 private:
  bool& running_;
  bool entered_;
};

}  // namespace torvane
