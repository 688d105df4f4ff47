// The message-map macros. A class declares DECLARE_MESSAGE_MAP() and defines its table between
// BEGIN_MESSAGE_MAP(Class, Base) and END_MESSAGE_MAP(); each entry's handler is a member of Class with the
// signature its macro names. Handlers are reached through captureless lambdas, so a wrong signature fails to compile.
#pragma once

#include "platform/ui/cmd_target.h"
#include "platform/ui/geometry.h"

#include <commctrl.h>

class CDC;
class CWnd;
class CMenu;

// Declares two accessors. The static one lets a derived class's table refer to this one without an
// object; the virtual one yields the table of the object's actual class. The macro leaves the
// access at protected, so members declared after it need their own access specifier.
#define DECLARE_MESSAGE_MAP()                          \
 protected:                                            \
  static const ::ui::MessageMap* GetThisMessageMap();  \
  const ::ui::MessageMap* GetMessageMap() const override;

// Opens the body of GetThisMessageMap and its entries array and leaves both open for
// END_MESSAGE_MAP to close, so only entry macros may stand between. Entries name their class
// through ThisClass. As their lambdas are written inside a member function, they may call private
// and protected handlers. The table is static: it is built once and shared by all objects of the
// class.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                              \
  const ::ui::MessageMap* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const ::ui::MessageMap* theClass::GetThisMessageMap() {                                  \
    using ThisClass = theClass;                                                             \
    using TheBaseClass = baseClass;                                                         \
    static const ::ui::MessageEntry entries[] = {
// The kEnd entry marks the end of the table, as no count is stored. The map holds the address of
// the base's GetThisMessageMap, not its result, so building this table does not build the base's.
// The base class must therefore have that static function too.
#define END_MESSAGE_MAP()                                                      \
  {0, 0, 0, 0, ::ui::EntryKind::kEnd, false, nullptr, nullptr}                 \
  }                                                                            \
  ;                                                                            \
  static const ::ui::MessageMap map = {&TheBaseClass::GetThisMessageMap, entries}; \
  return &map;                                                                 \
  }

// Internal: one entry whose lambda body sees `self` (ThisClass*), `wParam` and `lParam`.
#define UI_ENTRY(kind, message, code, first, last, extended, registered, body)                      \
  {message, static_cast<UINT>(code), static_cast<UINT>(first), static_cast<UINT>(last), kind, extended, \
   registered, [](CCmdTarget* target, WPARAM wParam, LPARAM lParam) -> LRESULT {                    \
     [[maybe_unused]] ThisClass* self = static_cast<ThisClass*>(target);                             \
     (void)wParam;                                                                                   \
     (void)lParam;                                                                                   \
     body                                                                                            \
   }},
// A plain window message needs no code or id range, so those are zero. The body must return an
// LRESULT, and a comma in it must stand inside parentheses, or the preprocessor would take it for
// the next argument.
#define UI_MESSAGE(message, body) UI_ENTRY(::ui::EntryKind::kMessage, message, 0, 0, 0, false, nullptr, body)

// Window messages, with the handler signatures of the classic framework.
#define ON_MESSAGE(message, fn) UI_MESSAGE(message, return self->fn(wParam, lParam);)
// The table stores the variable's address and message number 0, because RegisterWindowMessage
// gives the number only at run time. The variable must live as long as the static table.
#define ON_REGISTERED_MESSAGE(variable, fn) \
  UI_ENTRY(::ui::EntryKind::kRegistered, 0, 0, 0, 0, false, &variable, return self->fn(wParam, lParam);)
#define ON_WM_CREATE() UI_MESSAGE(WM_CREATE, return self->OnCreate(reinterpret_cast<LPCREATESTRUCTW>(lParam));)
#define ON_WM_DESTROY() UI_MESSAGE(WM_DESTROY, self->OnDestroy(); return 0;)
#define ON_WM_CLOSE() UI_MESSAGE(WM_CLOSE, self->OnClose(); return 0;)
// OnPaint has to validate the update region, as BeginPaint does, or Windows keeps sending
// WM_PAINT.
#define ON_WM_PAINT() UI_MESSAGE(WM_PAINT, self->OnPaint(); return 0;)
#define ON_WM_NCPAINT() UI_MESSAGE(WM_NCPAINT, self->OnNcPaint(); return 0;)
#define ON_WM_ERASEBKGND() UI_MESSAGE(WM_ERASEBKGND, return self->OnEraseBkgnd(::ui::TempDC(wParam));)
#define ON_WM_SIZE() \
  UI_MESSAGE(WM_SIZE, self->OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return 0;)
// The position is signed, unlike the size in WM_SIZE: on a monitor left of the primary one the low
// word can be 0xFFF6, which the cast to short turns into -10 instead of 65526.
#define ON_WM_MOVE() \
  UI_MESSAGE(WM_MOVE, self->OnMove(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))); return 0;)
#define ON_WM_TIMER() UI_MESSAGE(WM_TIMER, self->OnTimer(static_cast<UINT_PTR>(wParam)); return 0;)
#define ON_WM_SHOWWINDOW() \
  UI_MESSAGE(WM_SHOWWINDOW, self->OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)); return 0;)
#define ON_WM_GETMINMAXINFO() \
  UI_MESSAGE(WM_GETMINMAXINFO, self->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam)); return 0;)
// wParam is passed on whole. Windows uses its low four bits itself, so a handler must mask with
// 0xFFF0 before it compares with an SC_* value.
#define ON_WM_SYSCOMMAND() UI_MESSAGE(WM_SYSCOMMAND, self->OnSysCommand(static_cast<UINT>(wParam), lParam); return 0;)
#define ON_WM_QUERYDRAGICON() UI_MESSAGE(WM_QUERYDRAGICON, return reinterpret_cast<LRESULT>(self->OnQueryDragIcon());)
#define ON_WM_SETFOCUS() UI_MESSAGE(WM_SETFOCUS, self->OnSetFocus(::ui::TempWnd(wParam)); return 0;)
#define ON_WM_KILLFOCUS() UI_MESSAGE(WM_KILLFOCUS, self->OnKillFocus(::ui::TempWnd(wParam)); return 0;)
#define ON_WM_ACTIVATEAPP() \
  UI_MESSAGE(WM_ACTIVATEAPP, self->OnActivateApp(static_cast<BOOL>(wParam), static_cast<DWORD>(lParam)); return 0;)
// One handler serves five messages. The entry that matched fixes the CTLCOLOR_* kind, since the
// message number itself does not reach the lambda.
#define ON_WM_CTLCOLOR()                                                                               \
  UI_MESSAGE(WM_CTLCOLORDLG, return ::ui::CtlColorThunk(self, &ThisClass::OnCtlColor, wParam, lParam, CTLCOLOR_DLG);) \
  UI_MESSAGE(WM_CTLCOLORSTATIC, return ::ui::CtlColorThunk(self, &ThisClass::OnCtlColor, wParam, lParam, CTLCOLOR_STATIC);) \
  UI_MESSAGE(WM_CTLCOLOREDIT, return ::ui::CtlColorThunk(self, &ThisClass::OnCtlColor, wParam, lParam, CTLCOLOR_EDIT);) \
  UI_MESSAGE(WM_CTLCOLORBTN, return ::ui::CtlColorThunk(self, &ThisClass::OnCtlColor, wParam, lParam, CTLCOLOR_BTN);) \
  UI_MESSAGE(WM_CTLCOLORLISTBOX, return ::ui::CtlColorThunk(self, &ThisClass::OnCtlColor, wParam, lParam, CTLCOLOR_LISTBOX);)
#define ON_WM_MEASUREITEM()                                                                             \
  UI_MESSAGE(WM_MEASUREITEM,                                                                            \
             self->OnMeasureItem(static_cast<int>(wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)); return TRUE;)
#define ON_WM_DRAWITEM()                                                                                \
  UI_MESSAGE(WM_DRAWITEM,                                                                               \
             self->OnDrawItem(static_cast<int>(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); return TRUE;)
#define ON_WM_INITMENUPOPUP()                                                                     \
  UI_MESSAGE(WM_INITMENUPOPUP, self->OnInitMenuPopup(::ui::TempMenu(wParam), LOWORD(lParam),      \
                                                     static_cast<BOOL>(HIWORD(lParam)));          \
             return 0;)
// The menu comes in lParam here, and wParam carries the character and the menu's type.
// OnMenuChar's result goes back unchanged, so it must pack the MNC_* action into the high word
// itself.
#define ON_WM_MENUCHAR()                                                                         \
  UI_MESSAGE(WM_MENUCHAR, return self->OnMenuChar(LOWORD(wParam), HIWORD(wParam),               \
                                                  ::ui::TempMenu(static_cast<WPARAM>(lParam)));)
#define ON_WM_NCHITTEST() UI_MESSAGE(WM_NCHITTEST, return self->OnNcHitTest(CPoint(lParam));)
// The low word of lParam is the hit-test code, the high word the mouse message behind it. TRUE
// stops further cursor processing.
#define ON_WM_SETCURSOR()                                                                                       \
  UI_MESSAGE(WM_SETCURSOR, return self->OnSetCursor(::ui::TempWnd(wParam), LOWORD(lParam), HIWORD(lParam));)
// CPoint sign-extends both coordinates, so a captured mouse left of or above the client area gives
// negative values. wParam holds the MK_* key flags.
#define UI_MOUSE(message, fn) UI_MESSAGE(message, self->fn(static_cast<UINT>(wParam), CPoint(lParam)); return 0;)
#define ON_WM_MOUSEMOVE() UI_MOUSE(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() UI_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() UI_MOUSE(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() UI_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() UI_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
// Windows sends this only after a TrackMouseEvent call has asked for it, and each request serves
// once.
#define ON_WM_MOUSELEAVE() UI_MESSAGE(WM_MOUSELEAVE, self->OnMouseLeave(); return 0;)
#define ON_WM_CAPTURECHANGED() UI_MESSAGE(WM_CAPTURECHANGED, self->OnCaptureChanged(::ui::TempWnd(lParam)); return 0;)
// The low word is the repeat count and the high word the flags, so bit 30 of lParam, set when the
// key was already down, is 0x4000 in the handler's third argument.
#define UI_KEY(message, fn) \
  UI_MESSAGE(message, self->fn(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return 0;)
#define ON_WM_KEYDOWN() UI_KEY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() UI_KEY(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() UI_KEY(WM_CHAR, OnChar)
// DefWindowProc derives WM_SIZE and WM_MOVE from this message, so a handler that does not pass it
// on there cuts both off.
#define ON_WM_WINDOWPOSCHANGED() \
  UI_MESSAGE(WM_WINDOWPOSCHANGED, self->OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam)); return 0;)
#define ON_WM_HELPINFO() UI_MESSAGE(WM_HELP, return self->OnHelpInfo(reinterpret_cast<HELPINFO*>(lParam));)

// Commands (menu items, accelerators, buttons) and their update handlers.
#define ON_COMMAND(id, fn) \
  UI_ENTRY(::ui::EntryKind::kCommand, WM_COMMAND, CN_COMMAND, id, id, false, nullptr, self->fn(); return TRUE;)
#define ON_COMMAND_RANGE(first, last, fn)                                                           \
  UI_ENTRY(::ui::EntryKind::kCommand, WM_COMMAND, CN_COMMAND, first, last, false, nullptr,          \
           self->fn(static_cast<UINT>(wParam)); return TRUE;)
// lParam is a CCmdUI pointer here, not a control's window handle. The kind kUpdateUI sets the
// entry apart from ON_COMMAND's, so one id can have both.
#define ON_UPDATE_COMMAND_UI(id, fn)                                                               \
  UI_ENTRY(::ui::EntryKind::kUpdateUI, WM_COMMAND, CN_UPDATE_COMMAND_UI, id, id, false, nullptr,   \
           self->fn(reinterpret_cast<CCmdUI*>(lParam)); return TRUE;)

// Control notifications sent as WM_COMMAND to the parent.
#define ON_CONTROL(code, id, fn) \
  UI_ENTRY(::ui::EntryKind::kCommand, WM_COMMAND, code, id, id, false, nullptr, self->fn(); return TRUE;)
// The body takes wParam whole as the control id. In a raw WM_COMMAND the high word holds the
// notification code, so EN_CHANGE (0x0300) from id 1001 would read as 0x030003E9; the caller must
// pass the id alone.
#define ON_CONTROL_RANGE(code, first, last, fn)                                                     \
  UI_ENTRY(::ui::EntryKind::kCommand, WM_COMMAND, code, first, last, false, nullptr,               \
           self->fn(static_cast<UINT>(wParam)); return TRUE;)
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_EN_SETFOCUS(id, fn) ON_CONTROL(EN_SETFOCUS, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(EN_KILLFOCUS, id, fn)
// EN_UPDATE comes before the edit control draws the altered text, EN_CHANGE after.
#define ON_EN_UPDATE(id, fn) ON_CONTROL(EN_UPDATE, id, fn)
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)

// Control notifications sent as WM_NOTIFY to the parent; handlers take (NMHDR*, LRESULT*).
#define ON_NOTIFY(code, id, fn)                                                                   \
  UI_ENTRY(::ui::EntryKind::kNotify, WM_NOTIFY, code, id, id, false, nullptr,                     \
           auto* call = reinterpret_cast<::ui::NotifyCall*>(lParam);                              \
           self->fn(call->header, call->result); return TRUE;)

// Reflection: the control handles its own notifications. The plain forms keep them from the parent; the _EX forms
// let the handler's result decide (FALSE: the parent gets them too).
#define ON_NOTIFY_REFLECT(code, fn)                                                               \
  UI_ENTRY(::ui::EntryKind::kNotifyReflect, WM_NOTIFY, code, 0, 0, false, nullptr,                \
           auto* call = reinterpret_cast<::ui::NotifyCall*>(lParam);                              \
           self->fn(call->header, call->result); return TRUE;)
// The extended argument is true and the handler's own result goes back; in the plain form the body
// returns TRUE and drops whatever the handler returns.
#define ON_NOTIFY_REFLECT_EX(code, fn)                                                            \
  UI_ENTRY(::ui::EntryKind::kNotifyReflect, WM_NOTIFY, code, 0, 0, true, nullptr,                 \
           auto* call = reinterpret_cast<::ui::NotifyCall*>(lParam);                              \
           return self->fn(call->header, call->result);)
#define ON_CONTROL_REFLECT(code, fn) \
  UI_ENTRY(::ui::EntryKind::kCommandReflect, WM_COMMAND, code, 0, 0, false, nullptr, self->fn(); return TRUE;)
#define ON_CONTROL_REFLECT_EX(code, fn) \
  UI_ENTRY(::ui::EntryKind::kCommandReflect, WM_COMMAND, code, 0, 0, true, nullptr, return self->fn();)
// WM_CTLCOLOR* reflected: HBRUSH CtlColor(CDC*, UINT ctl_color); a null brush lets the parent decide.
#define ON_WM_CTLCOLOR_REFLECT()                                                                  \
  UI_ENTRY(::ui::EntryKind::kMessageReflect, WM_CTLCOLORSTATIC, 0, 0, 0, true, nullptr,           \
           return ::ui::ReflectCtlColorThunk(self, &ThisClass::CtlColor, wParam, lParam);)
#define ON_WM_DRAWITEM_REFLECT()                                                                  \
  UI_ENTRY(::ui::EntryKind::kMessageReflect, WM_DRAWITEM, 0, 0, 0, false, nullptr,                \
           self->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); return TRUE;)

namespace ui {

// Temporary framework objects for handles carried by messages (valid until the message loop next idles).
CWnd* TempWnd(WPARAM hwnd);
// Lets ON_WM_CAPTURECHANGED and CtlColorThunk hand over lParam as it is; the change of signedness
// loses no bits of the handle.
inline CWnd* TempWnd(LPARAM hwnd) { return TempWnd(static_cast<WPARAM>(hwnd)); }
CDC* TempDC(WPARAM hdc);
CMenu* TempMenu(WPARAM hmenu);

// WM_CTLCOLOR*: (HDC, HWND) -> HBRUSH OnCtlColor(CDC*, CWnd*, UINT).
template <class T, class Fn>
LRESULT CtlColorThunk(T* self, Fn fn, WPARAM wparam, LPARAM lparam, UINT kind) {
  // Windows does not delete the returned brush, so it must outlive this call and stays the
  // handler's to free.
  return reinterpret_cast<LRESULT>((self->*fn)(TempDC(wparam), TempWnd(lparam), kind));
}
// The reflected form: HBRUSH CtlColor(CDC*, UINT); the parent passes the HDC in wParam and the CTLCOLOR_* kind in
// lParam (every WM_CTLCOLOR* message is looked up as WM_CTLCOLORSTATIC).
template <class T, class Fn>
LRESULT ReflectCtlColorThunk(T* self, Fn fn, WPARAM wparam, LPARAM lparam) {
  // The control is self, so no window is passed. A null brush becomes 0, the result that leaves
  // the choice to the parent.
  return reinterpret_cast<LRESULT>((self->*fn)(TempDC(wparam), static_cast<UINT>(lparam)));
}

}  // namespace ui
