// The few window services the library and the core use: edit controls that echo logs, messages posted or sent to
// the main window, and message boxes. The GUI build implements them with Win32 calls; the native build with
// in-memory windows (memory_window.h) that tests can inspect.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// An HWND value as an integer; 0 is "no window".
using WindowHandle = std::uintptr_t;

bool IsWindow(WindowHandle window);

// Edit controls. Positions and lengths count characters of the control's text.
int EditTextLength(WindowHandle edit);
std::string EditText(WindowHandle edit);
void EditSetText(WindowHandle edit, std::string_view text);
void EditSetSelection(WindowHandle edit, int start, int end);
void EditReplaceSelection(WindowHandle edit, std::string_view text);
void EditScrollCaret(WindowHandle edit);

// Window messages: Post returns at once, Send waits until the window's thread has handled the message.
bool PostWindowMessage(WindowHandle window, unsigned message, std::uintptr_t wparam, std::intptr_t lparam);
std::intptr_t SendWindowMessage(WindowHandle window, unsigned message, std::uintptr_t wparam, std::intptr_t lparam);

// Message box styles and answers, with the values of the Win32 constants.
enum MessageBoxStyle : unsigned {
  kMbOk = 0x0,
  kMbOkCancel = 0x1,
  kMbYesNo = 0x4,
  kMbIconError = 0x10,
  kMbIconQuestion = 0x20,
  kMbIconWarning = 0x30,
  kMbIconInformation = 0x40,
};
enum MessageBoxAnswer : int { kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7 };

int ShowMessageBox(WindowHandle owner, std::string_view text, std::string_view caption, unsigned style);

// Puts the text on the clipboard; false when the clipboard cannot be opened.
bool SetClipboardText(std::string_view text);

}  // namespace platform
