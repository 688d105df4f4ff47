// Menus and accelerator tables. A CMenu made by Load/Create destroys its menu; FromHandle gives a temporary wrapper
// that owns nothing (a window's menu is destroyed with the window).
#pragma once

#include "platform/ui/cstring.h"

#include <windows.h>

class CWnd;

class CMenu {
 public:
  HMENU m_hMenu = nullptr;

  CMenu() = default;
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;
  virtual ~CMenu() { DestroyMenu(); }

  operator HMENU() const { return m_hMenu; }  // NOLINT
  static CMenu* FromHandle(HMENU menu);
  BOOL Attach(HMENU menu);
  HMENU Detach();

  BOOL CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
  BOOL DestroyMenu();

  int GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
  UINT GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }
  int GetMenuString(UINT item, CString& text, UINT flags) const;
  BOOL AppendMenu(UINT flags, UINT_PTR id = 0, const WCHAR* text = nullptr) {
    return ::AppendMenuW(m_hMenu, flags, id, text);
  }
  // With TPM_RETURNCMD the chosen command comes back (0 for none); otherwise the command goes to the owner.
  BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect = nullptr);

 private:
  bool owned_ = true;
};
