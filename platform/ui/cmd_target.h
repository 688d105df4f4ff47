// Message maps: each class lists the messages, commands and notifications it handles (message_map.h writes the
// tables); CCmdTarget finds a handler in its class's table, then its base classes'.
#pragma once

#include <windows.h>

#include <cstdint>

class CCmdTarget;
class CCmdUI;
class CWnd;

namespace ui {

enum class EntryKind : std::uint8_t {
  kEnd,
  kMessage,          // a window message; the thunk cracks wParam/lParam
  kRegistered,       // a registered message: its number is read from *registered
  kCommand,          // WM_COMMAND of a menu item, accelerator or control (code + id range)
  kUpdateUI,         // the update handler of a command (lParam: CCmdUI*)
  kNotify,           // WM_NOTIFY from a control (code + id range); lParam: NotifyCall*
  kCommandReflect,   // a control's own WM_COMMAND notification, reflected back to it
  kNotifyReflect,    // a control's own WM_NOTIFY, reflected back to it
  kMessageReflect,   // WM_CTLCOLOR*, WM_DRAWITEM and the like, reflected to the control
};

// Every handler is reached through one thunk type; wParam carries the id for ranges, lParam the call's data.
using Thunk = LRESULT (*)(CCmdTarget* target, WPARAM wparam, LPARAM lparam);

struct MessageEntry {
  UINT message;     // window message (WM_COMMAND / WM_NOTIFY for commands and notifications)
  UINT code;        // notification code, 0 for plain commands
  UINT id_first;    // command or control id range
  UINT id_last;
  EntryKind kind;
  bool extended;    // a reflected handler's result says whether the parent still gets the notification
  const UINT* registered;
  Thunk thunk;
};

struct MessageMap {
  const MessageMap* (*base)();
  const MessageEntry* entries;
};

// What a WM_NOTIFY handler gets.
struct NotifyCall {
  NMHDR* header;
  LRESULT* result;
};

// The reflected base of a message: a parent sends message + kReflectBase to the control that caused it.
inline constexpr UINT kReflectBase = 0xBC00;

}  // namespace ui

// Command notification codes passed to OnCmdMsg beside a control's own codes.
inline constexpr int CN_COMMAND = 0;
inline constexpr int CN_UPDATE_COMMAND_UI = -1;

class CCmdTarget {
 public:
  CCmdTarget() = default;
  CCmdTarget(const CCmdTarget&) = delete;
  CCmdTarget& operator=(const CCmdTarget&) = delete;
  virtual ~CCmdTarget() = default;

  // Runs the handler of command id for code (CN_COMMAND, CN_UPDATE_COMMAND_UI with extra = CCmdUI*, or a control
  // notification code); true when one was found.
  virtual BOOL OnCmdMsg(UINT id, int code, void* extra);

  // The first entry of this object's class (or a base class) that matches; null when none does.
  const ui::MessageEntry* FindEntry(ui::EntryKind kind, UINT message, UINT code, UINT id) const;

 protected:
  static const ui::MessageMap* GetThisMessageMap();
  virtual const ui::MessageMap* GetMessageMap() const;
};

// The state of one menu item or other command element, given to update handlers.
class CCmdUI {
 public:
  UINT m_nID = 0;
  UINT m_nIndex = 0;      // the item's position in m_pMenu
  HMENU m_pMenu = nullptr;
  // The window of the element when it is not a menu item (a toolbar, a status bar, another bar).
  CWnd* m_pOther = nullptr;
  BOOL m_bEnableChanged = FALSE;
  BOOL m_bContinueRouting = FALSE;

  virtual ~CCmdUI() = default;
  virtual void Enable(BOOL on = TRUE);
  virtual void SetCheck(int check = 1);
  virtual void SetRadio(BOOL on = TRUE);
  virtual void SetText(const WCHAR* text);

  // Asks target's update handler; true when there was one.
  BOOL DoUpdate(CCmdTarget* target);
};
