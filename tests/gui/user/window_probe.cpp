// Looks into the running program's main window from another process, as a screen reader would.
//   window_probe.exe.so rows TITLE
//       prints each row of the job list, its columns separated by tabs, then "status\t" and the status bar's
//       second pane; exit code 1 when no such window is found.
//   window_probe.exe.so windows TITLE
//       prints each window below the main window, a line each: depth, control id, class, visible (1 or 0) and its
//       window rectangle on the screen (left top right bottom).
//   window_probe.exe.so text TITLE ID
//       prints the text of the first visible window below it whose control id is ID; exit code 1 when there is none.
//   window_probe.exe.so answer TITLE SECONDS INTERVAL_MS [STOP_FILE]
//       sends the window an empty message every INTERVAL_MS for SECONDS (or until the window is gone, or STOP_FILE
//       exists) and prints "answers N max_ms X p99_ms Y": how long the window took to answer; then a line
//       "slow at S s: X ms" for each answer of 50 ms or more.
// The list and the status bar keep their texts in the program's memory: the item records are placed there with
// VirtualAllocEx and read back with ReadProcessMemory.
#include <windows.h>

#include <commctrl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kJobListId = 1008;
constexpr int kStatusBarId = 0xE801;
constexpr int kReadyPane = 1;
constexpr int kMaxText = 512;

struct FoundWindow {
  const WCHAR* title;
  HWND window;
};

BOOL CALLBACK MatchTitle(HWND window, LPARAM found_address) {
  auto* found = reinterpret_cast<FoundWindow*>(found_address);
  WCHAR text[256] = {};
  ::GetWindowTextW(window, text, 256);
  if (lstrcmpW(text, found->title) != 0 || !::IsWindowVisible(window)) return TRUE;
  found->window = window;
  return FALSE;
}

HWND FindMainWindow(const char* title) {
  WCHAR wide[256] = {};
  ::MultiByteToWideChar(CP_UTF8, 0, title, -1, wide, 256);
  FoundWindow found{wide, nullptr};
  ::EnumWindows(MatchTitle, reinterpret_cast<LPARAM>(&found));
  return found.window;
}

std::string Utf8(const WCHAR* text) {
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string bytes(static_cast<size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
  bytes.pop_back();
  return bytes;
}

// A block of memory in the window's process, freed with this.
class RemoteBlock {
 public:
  RemoteBlock(HWND window, SIZE_T size) : size_(size) {
    DWORD process_id = 0;
    ::GetWindowThreadProcessId(window, &process_id);
    process_ = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process_id);
    if (process_) address_ = ::VirtualAllocEx(process_, nullptr, size, MEM_COMMIT, PAGE_READWRITE);
  }
  ~RemoteBlock() {
    if (address_) ::VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
    if (process_) ::CloseHandle(process_);
  }
  RemoteBlock(const RemoteBlock&) = delete;
  RemoteBlock& operator=(const RemoteBlock&) = delete;

  bool ok() const { return address_ != nullptr; }
  char* at(SIZE_T offset) const { return static_cast<char*>(address_) + offset; }
  bool Write(SIZE_T offset, const void* bytes, SIZE_T size) const {
    return offset + size <= size_ && ::WriteProcessMemory(process_, at(offset), bytes, size, nullptr);
  }
  bool Read(SIZE_T offset, void* bytes, SIZE_T size) const {
    return offset + size <= size_ && ::ReadProcessMemory(process_, at(offset), bytes, size, nullptr);
  }

 private:
  HANDLE process_ = nullptr;
  void* address_ = nullptr;
  SIZE_T size_;
};

std::string ListItemText(HWND list, const RemoteBlock& block, int row, int column) {
  const SIZE_T text_offset = 256;
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = reinterpret_cast<LPWSTR>(block.at(text_offset));
  item.cchTextMax = kMaxText;
  WCHAR text[kMaxText] = {};
  if (!block.Write(0, &item, sizeof item) || !block.Write(text_offset, text, sizeof text)) return "?";
  ::SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(block.at(0)));
  if (!block.Read(text_offset, text, sizeof text)) return "?";
  text[kMaxText - 1] = 0;
  return Utf8(text);
}

int PrintRows(HWND main) {
  HWND list = ::GetDlgItem(main, kJobListId);
  HWND header = list ? reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0)) : nullptr;
  RemoteBlock block(main, 256 + sizeof(WCHAR) * kMaxText);
  if (!list || !block.ok()) return 1;
  const int rows = static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  const int columns = header ? static_cast<int>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 1;
  for (int row = 0; row < rows; ++row) {
    std::string line;
    for (int column = 0; column < columns; ++column) {
      if (column) line += '\t';
      line += ListItemText(list, block, row, column);
    }
    std::printf("%s\n", line.c_str());
  }
  HWND status = ::GetDlgItem(main, kStatusBarId);
  WCHAR text[kMaxText] = {};
  if (status && block.Write(0, text, sizeof text)) {
    ::SendMessageW(status, SB_GETTEXTW, kReadyPane, reinterpret_cast<LPARAM>(block.at(0)));
    block.Read(0, text, sizeof text);
    text[kMaxText - 1] = 0;
  }
  std::printf("status\t%s\n", Utf8(text).c_str());
  return 0;
}

void PrintWindows(HWND parent, int depth) {
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    WCHAR class_name[128] = {};
    ::GetClassNameW(child, class_name, 128);
    RECT rect{};
    ::GetWindowRect(child, &rect);
    std::printf("%d\t%d\t%s\t%d\t%d %d %d %d\n", depth, ::GetDlgCtrlID(child), Utf8(class_name).c_str(),
                ::IsWindowVisible(child) ? 1 : 0, static_cast<int>(rect.left), static_cast<int>(rect.top),
                static_cast<int>(rect.right), static_cast<int>(rect.bottom));
    PrintWindows(child, depth + 1);
  }
}

// The first visible window below parent (depth first) with the control id.
HWND FindControl(HWND parent, int id) {
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (::GetDlgCtrlID(child) == id && ::IsWindowVisible(child)) return child;
    if (HWND found = FindControl(child, id)) return found;
  }
  return nullptr;
}

int PrintText(HWND main, int id) {
  HWND control = FindControl(main, id);
  if (!control) return 1;
  // WM_GETTEXT carries its buffer across processes.
  const LRESULT length = ::SendMessageW(control, WM_GETTEXTLENGTH, 0, 0);
  std::vector<WCHAR> text(static_cast<size_t>(length) + 1);
  ::SendMessageW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  std::printf("%s\n", Utf8(text.data()).c_str());
  return 0;
}

// Answers this slow are listed with when they came, to tell what held the window.
constexpr double kSlowAnswerMs = 50;

int MeasureAnswers(HWND main, double seconds, int interval_ms, const char* stop_file) {
  std::vector<double> answers;
  std::vector<std::pair<double, double>> slow;  // seconds since the start, milliseconds
  LARGE_INTEGER frequency, start, now;
  ::QueryPerformanceFrequency(&frequency);
  ::QueryPerformanceCounter(&start);
  for (;;) {
    ::QueryPerformanceCounter(&now);
    if (static_cast<double>(now.QuadPart - start.QuadPart) / frequency.QuadPart >= seconds) break;
    if (!::IsWindow(main)) break;
    if (stop_file && access(stop_file, F_OK) == 0) break;
    LARGE_INTEGER sent, answered;
    ::QueryPerformanceCounter(&sent);
    DWORD_PTR result = 0;
    if (!::SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result)) {
      answers.push_back(10000);
    } else {
      ::QueryPerformanceCounter(&answered);
      answers.push_back(1000.0 * static_cast<double>(answered.QuadPart - sent.QuadPart) / frequency.QuadPart);
    }
    if (answers.back() >= kSlowAnswerMs) {
      slow.push_back({static_cast<double>(sent.QuadPart - start.QuadPart) / frequency.QuadPart, answers.back()});
    }
    ::Sleep(static_cast<DWORD>(interval_ms));
  }
  if (answers.empty()) return 1;
  std::sort(answers.begin(), answers.end());
  const double p99 = answers[std::min(answers.size() - 1, answers.size() * 99 / 100)];
  std::printf("answers %zu max_ms %.1f p99_ms %.1f\n", answers.size(), answers.back(), p99);
  for (const auto& [at, ms] : slow) std::printf("slow at %.1f s: %.1f ms\n", at, ms);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string command = argv[1];
  HWND main = FindMainWindow(argv[2]);
  if (!main) {
    std::fprintf(stderr, "no window named %s\n", argv[2]);
    return 1;
  }
  if (command == "rows") return PrintRows(main);
  if (command == "windows") {
    PrintWindows(main, 1);
    return 0;
  }
  if (command == "text" && argc == 4) return PrintText(main, std::atoi(argv[3]));
  if (command == "answer" && (argc == 5 || argc == 6)) {
    return MeasureAnswers(main, std::atof(argv[3]), std::atoi(argv[4]), argc == 6 ? argv[5] : nullptr);
  }
  return 2;
}
