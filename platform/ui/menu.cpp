/*
 * Ties a native menu to a wrapper that either owns or borrows it. Attach destroys an owned
 * predecessor and takes ownership, FromHandle clears owned_, and DestroyMenu consults that flag,
 * so a borrowed menu outlives its wrapper.
 */
#include "platform/ui/menu.h"

#include "platform/ui/temp_objects.h"
#include "platform/ui/wnd.h"

CMenu* CMenu::FromHandle(HMENU menu) {
  if (!menu) return nullptr;
  return ui::detail::TempPool<CMenu>::Current().Get(menu, [menu] {
    auto object = std::make_unique<CMenu>();
    object->m_hMenu = menu;
    object->owned_ = false;
    return object;
  });
}

BOOL CMenu::Attach(HMENU menu) {
  if (!menu) return FALSE;
  DestroyMenu();
  m_hMenu = menu;
  owned_ = true;
  return TRUE;
}

HMENU CMenu::Detach() {
  HMENU menu = m_hMenu;
  m_hMenu = nullptr;
  return menu;
}

BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return FALSE;
  const BOOL destroyed = owned_ ? ::DestroyMenu(m_hMenu) : TRUE;
  m_hMenu = nullptr;
  return destroyed;
}

int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const {
  // The null buffer asks for the length alone; it excludes the terminator, hence the one extra
  // character in the second call.
  const int length = ::GetMenuStringW(m_hMenu, item, nullptr, 0, flags);
  ::GetMenuStringW(m_hMenu, item, text.GetBuffer(length + 1), length + 1, flags);
  text.ReleaseBuffer();
  return text.GetLength();
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect) {
  return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner ? owner->m_hWnd : nullptr, rect);
}
