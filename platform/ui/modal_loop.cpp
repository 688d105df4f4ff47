#include "platform/ui/modal_loop.h"

#include "platform/ui/win_app.h"

namespace ui {

ModalOwner::ModalOwner(HWND owner) : owner_(owner), reenable_(owner && ::IsWindowEnabled(owner)) {
  if (reenable_) ::EnableWindow(owner_, FALSE);
}

ModalOwner::~ModalOwner() {
  if (reenable_) ::EnableWindow(owner_, TRUE);
  if (modal_ && ::IsWindow(modal_) && ::IsWindowVisible(modal_)) ::ShowWindow(modal_, SW_HIDE);
  if (owner_ && modal_ && (::GetActiveWindow() == modal_ || !::GetActiveWindow())) ::SetActiveWindow(owner_);
  // What the modal window covered is painted now, children too: a web view of the owner's is left blank otherwise.
  if (owner_ && modal_) ::RedrawWindow(owner_, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void RunModalLoop(const bool& ended) {
  MSG msg{};
  while (!ended) {
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) DeleteTempObjects();
    if (!GetMessageW(&msg, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // leave the quit for the outer loop
      break;
    }
    if (CWnd::WalkPreTranslateTree(nullptr, &msg)) continue;
    if (CWinApp* app = AfxGetApp(); app && app->PreTranslateMessage(&msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

bool DispatchOneMessage() {
  MSG msg;
  if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD)) return false;
  if (msg.message == WM_QUIT) {
    PostQuitMessage(static_cast<int>(msg.wParam));
    return false;
  }
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
  return true;
}

}  // namespace ui
