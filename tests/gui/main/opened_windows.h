// Windows the main window opens, found as they open over it, noted and closed; and a main window that is not at its
// first start (which would open the new-job wizard by itself) with a composing job to open them on.
#pragma once

#include "tests/gui/main/main_window_fixture.h"

#include "torvane/compose/compose_dlg.h"
#include "torvane/core/program/settings.h"

#include <functional>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace gui_test {


inline constexpr UINT WM_HTML_LINK = 0x8063;

// One window a command opened, as the closer found it.
struct Opened {
  std::string type;  // the window object's class
  CString caption;
};

// While alive, finds each window of the program's framework that opens over the main window (a dialog or a wizard),
// notes it, lets the test look at it, and closes it: with the command the window closes by, as its Close button does.
class WindowCloser {
 public:
  using Inspect = std::function<void(CWnd& window)>;

  explicit WindowCloser(HWND main, Inspect inspect = nullptr) : main_(main), inspect_(std::move(inspect)) {
    current_ = this;
    timer_ = ::SetTimer(nullptr, 0, 30, &WindowCloser::Tick);
  }
  ~WindowCloser() {
    ::KillTimer(nullptr, timer_);
    current_ = nullptr;
  }
  WindowCloser(const WindowCloser&) = delete;
  WindowCloser& operator=(const WindowCloser&) = delete;

  const std::vector<Opened>& opened() const { return opened_; }

 private:
  static BOOL CALLBACK Visit(HWND window, LPARAM) {
    WCHAR name[16] = {};
    if (window == current_->main_ || !::IsWindowVisible(window) || !::IsWindowEnabled(window) ||
        !::GetClassNameW(window, name, 16) || lstrcmpW(name, L"#32770") != 0) {
      return TRUE;
    }
    CWnd* object = CWnd::FromHandlePermanent(window);
    if (!object || window == current_->last_) return TRUE;  // a message box, or pressed already and not gone yet
    current_->last_ = window;
    current_->opened_.push_back({typeid(*object).name(), object->GetWindowText()});
    if (current_->inspect_) current_->inspect_(*object);
    if (::IsWindow(window)) ::PostMessageW(window, WM_COMMAND, CloseCommand(*object), 0);
    return FALSE;
  }
  // The compose window ignores Escape and closes by its own command; the others by Cancel.
  static WPARAM CloseCommand(CWnd& window) {
    return dynamic_cast<torvane::compose::CDlgCompose*>(&window) ? ID_COMPOSE_CLOSE : IDCANCEL;
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (current_) ::EnumThreadWindows(::GetCurrentThreadId(), &WindowCloser::Visit, 0);
  }

  static inline WindowCloser* current_ = nullptr;
  HWND main_;
  Inspect inspect_;
  UINT_PTR timer_ = 0;
  HWND last_ = nullptr;
  std::vector<Opened> opened_;
};

inline std::ostream& operator<<(std::ostream& out, const Opened& opened) {
  return out << opened.type << " \"" << opened.caption.ToUtf8() << "\"";
}

inline std::string Listed(const std::vector<Opened>& opened) {
  std::ostringstream out;
  for (const Opened& one : opened) out << one << "; ";
  return out.str();
}

template <class Window>
std::string TypeName() {
  return typeid(Window).name();
}

class MainWindowDialogs : public MainWindow {
 protected:
  // A composing job with an account and a list, selected in the open window.
  int OpenWithJob(const char* name = "Draft") {
    StoreAccountAndList();
    const int job = StoreJob(name, torvane::kJobComposing);
    Open();
    dialog.RefreshJobRow(job, CTorvaneDlg::kFillRow, TRUE);
    return job;
  }
  // A command may post the next one (Finish in the new-job wizard posts Compose): they run until none waits.
  void RunPostedCommands() {
    EXPECT_TRUE(gui_test::PumpUntil([this] {
      MSG waiting;
      return !::PeekMessageW(&waiting, dialog.m_hWnd, WM_COMMAND, WM_COMMAND, PM_NOREMOVE);
    }));
  }
  // Does what the user did and lets the commands it posts run; the windows opened on the way.
  std::vector<Opened> Opening(const std::function<void()>& act, WindowCloser::Inspect inspect = nullptr) {
    WindowCloser closer(dialog.m_hWnd, std::move(inspect));
    act();
    RunPostedCommands();
    return closer.opened();
  }
  std::vector<Opened> Run(UINT command, WindowCloser::Inspect inspect = nullptr) {
    return Opening([&] { dialog.SendMessage(WM_COMMAND, command, 0); }, std::move(inspect));
  }
  std::vector<Opened> RunLink(const WCHAR* verb) {
    return Opening([&] { dialog.SendMessage(WM_HTML_LINK, reinterpret_cast<WPARAM>(verb), 0); });
  }
};


}  // namespace gui_test
