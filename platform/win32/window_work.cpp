#include "platform/win32/window_work.h"

#include <atomic>

namespace platform::win32 {
namespace {

constexpr WCHAR kReceiverClass[] = L"PlatformWindowWork";

// Registered rather than a WM_APP number: a handle reused by another program's window after the receiver went must
// not mean anything to it.
UINT ArrivedMessage() {
  static const UINT message = ::RegisterWindowMessageW(L"PlatformWindowWorkArrived");
  return message;
}

}  // namespace

// What a request's thread and the window share. The thread holds it until it ends, so a request dropped meanwhile
// leaves nothing behind it.
struct WindowWork::Request {
  std::function<void()> work;
  HWND receiver = nullptr;
  std::atomic<bool> finished{false};  // publishes what work wrote
};

DWORD WINAPI WindowWork::RunRequest(void* parameter) {
  std::shared_ptr<WindowWork::Request> request;
  {
    const std::unique_ptr<std::shared_ptr<WindowWork::Request>> handed(
        static_cast<std::shared_ptr<WindowWork::Request>*>(parameter));
    request = std::move(*handed);
  }
  request->work();
  request->work = nullptr;  // what it holds goes with this thread
  request->finished.store(true, std::memory_order_release);
  // A receiver gone meanwhile takes nothing: the post fails.
  ::PostMessageW(request->receiver, ArrivedMessage(), 0, 0);
  return 0;
}

WindowWork::~WindowWork() {
  Cancel();
  if (receiver_) ::DestroyWindow(receiver_);
}

LRESULT CALLBACK WindowWork::ReceiverProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != ArrivedMessage()) return ::DefWindowProcW(window, message, wparam, lparam);
  if (auto* work = reinterpret_cast<WindowWork*>(::GetWindowLongPtrW(window, GWLP_USERDATA))) work->Arrived();
  return 0;
}

bool WindowWork::StartCall(std::function<void()> work, std::function<void()> done, HWND owner) {
  Cancel();
  if (!receiver_) {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = ReceiverProc;
    window_class.hInstance = ::GetModuleHandleW(nullptr);
    window_class.lpszClassName = kReceiverClass;
    ::RegisterClassW(&window_class);  // fails harmlessly once registered
    receiver_ = ::CreateWindowExW(0, kReceiverClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  window_class.hInstance, nullptr);
    if (!receiver_) return false;
    ::SetWindowLongPtrW(receiver_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  auto request = std::make_shared<Request>();
  request->work = std::move(work);
  request->receiver = receiver_;
  auto* handed = new std::shared_ptr<Request>(request);
  const HANDLE thread = ::CreateThread(nullptr, 0, RunRequest, handed, 0, nullptr);
  if (!thread) {
    delete handed;
    return false;
  }
  ::CloseHandle(thread);
  running_ = std::move(request);
  done_ = std::move(done);
  owner_ = owner;
  return true;
}

void WindowWork::Cancel() {
  running_.reset();
  done_ = nullptr;
  owner_ = nullptr;
}

void WindowWork::Arrived() {
  // An earlier request's post finds the latest one still running (its own post follows), or already handed over.
  if (!running_ || !running_->finished.load(std::memory_order_acquire)) return;
  const std::function<void()> done = std::move(done_);
  const HWND owner = owner_;
  Cancel();
  // done may start the next request, or end the window and this object with it.
  if (!owner || ::IsWindow(owner)) done();
}

}  // namespace platform::win32
