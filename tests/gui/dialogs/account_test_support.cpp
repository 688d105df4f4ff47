#include "tests/gui/dialogs/account_test_support.h"

#include "torvane/core/store/data_folder.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>

namespace gui_test {

void StoreTest::SetUp() {
  home = std::make_unique<TempFolder>("torvane-data-dialogs");
  setenv("XDG_DATA_HOME", home->path().c_str(), 1);
  ASSERT_TRUE(torvane::PrepareDataFolder("Torvane"));
  ASSERT_TRUE(torvane::PrepareDataSubFolders());
}

std::string AccountFile(int number) { return torvane::DataFilePath("", ".acc", number, torvane::kJobsFolder); }

std::string Pop3File(int number) { return torvane::DataFilePath("", ".pop", number, torvane::kJobsFolder); }

std::string FileText(const std::string& path) {
  std::string bytes;
  ReadFileBytes(path, &bytes);
  return bytes;
}

FocusRecorder::FocusRecorder() : hook_(::SetWindowsHookExW(WH_CBT, Hook, nullptr, ::GetCurrentThreadId())) {
  Clear();
}

FocusRecorder::~FocusRecorder() { ::UnhookWindowsHookEx(hook_); }

bool FocusRecorder::WasFocused(HWND window) const {
  return std::find(focused_.begin(), focused_.end(), window) != focused_.end();
}

LRESULT CALLBACK FocusRecorder::Hook(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HCBT_SETFOCUS) focused_.push_back(reinterpret_cast<HWND>(wparam));
  return ::CallNextHookEx(nullptr, code, wparam, lparam);
}

namespace {

struct CaptionSearch {
  const WCHAR* caption;
  HWND found = nullptr;
};

BOOL CALLBACK MatchCaption(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<CaptionSearch*>(parameter);
  WCHAR text[256] = {};
  ::GetWindowTextW(window, text, 256);
  if (!::IsWindowVisible(window) || ::lstrcmpW(text, search->caption) != 0) return TRUE;
  search->found = window;
  return FALSE;
}

}  // namespace

HWND ThreadWindowCaptioned(const WCHAR* caption) {
  CaptionSearch search{caption};
  ::EnumThreadWindows(::GetCurrentThreadId(), MatchCaption, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

namespace {

struct IdSearch {
  int id;
  HWND found = nullptr;
};

BOOL CALLBACK MatchId(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<IdSearch*>(parameter);
  if (::GetDlgCtrlID(window) != search->id) return TRUE;
  search->found = window;
  return FALSE;
}

}  // namespace

HWND DescendantWithId(HWND top, int id) {
  IdSearch search{id};
  ::EnumChildWindows(top, MatchId, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

void ClickButton(HWND dialog, int id) {
  ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

}  // namespace gui_test

namespace torvane {
// Field by field, so that a failed comparison says which field differs.
void PrintTo(const AccountRecord& a, std::ostream* out) {
  *out << "{" << a.AccountNo << ", " << a.AccountName << ", method " << a.Method << ", " << a.SenderName << ", "
       << a.EmailAddress << ", reply " << a.ReplyTo << ", bounce " << a.BouncedTo << ", helo " << a.HelloString
       << ", retry " << a.RetryTimes << "/" << a.RetryInterval << ", max " << a.MaxConnection << ", pause "
       << a.PauseNumber << "/" << a.PauseInterval << ", " << a.SmtpServer << ", " << a.SmtpMailbox << ":"
       << a.SmtpPort << ", ssl " << a.SSL << ", esmtp " << a.ESMTP << ", " << a.LoginAcc << ", " << a.LoginPwd << "}";
}
}  // namespace torvane
