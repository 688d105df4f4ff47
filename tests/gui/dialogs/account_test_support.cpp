/*
 * Implements what the dialog tests share: a fixture with its own data folder, a way to make the
 * engine count a job as running, paths to stored files, and searches for windows and focus. The
 * fixture redirects the data home first, so the path and file helpers then reach what a dialog
 * stored there. Focus events arrive through a thread hook and collect in one static list, while
 * the window searches pass a small struct through the enumeration callbacks to bring a handle
 * back.
 */
#include "tests/gui/dialogs/account_test_support.h"

#include "torvane/core/engine/send_engine.h"
#include "torvane/core/store/data_folder.h"
#include "torvane/resource/resource.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <ostream>

namespace gui_test {

// The home must be redirected before the folders are prepared, or they would be made outside the
// temporary folder. A failed assertion here is fatal, so the test body does not run.
void StoreTest::SetUp() {
  home = std::make_unique<TempFolder>("torvane-data-dialogs");
  gui_test::UseDataHome(home->path());
  ASSERT_TRUE(torvane::PrepareDataFolder("Torvane"));
  ASSERT_TRUE(torvane::PrepareDataSubFolders());
}

void RunningJobScope::Set(int job_no) {
  torvane::SendEngineTable& table = torvane::EngineTable();
  // The lock covers the clear and the push, so a thread that takes it too cannot see an empty list
  // while one job replaces another.
  const std::lock_guard<std::recursive_mutex> hold(table.lock);
  table.running_jobs.clear();
  if (job_no == 0) return;
  torvane::RunningJob running;
  running.job_no = job_no;
  table.running_jobs.push_back(std::move(running));
}

const std::vector<AdvancedNumberCase>& AdvancedNumberCases() {
  // Rows sit on both sides of a limit: 1024 is taken and 1025 refused, 29 refused and 30 taken.
  // 70000 does not fit in 16 bits, so a narrowed copy would come back as 4464.
  static const std::vector<AdvancedNumberCase> cases = {
      {IDC_MAX_CONNECTION, L"0", 0, false},  // no thread would send
      {IDC_MAX_CONNECTION, L"1024", 1024, true},
      {IDC_MAX_CONNECTION, L"1025", 0, false},  // more than the store keeps
      {IDC_RETRY_TIMES, L"-1", 0, false},
      {IDC_RETRY_TIMES, L"99", 99, true},  // above the spin's range: the arrows stop there, typing does not
      {IDC_RETRY_INTERVAL, L"0", 0, true},
      {IDC_PAUSE_NUMBER, L"-2", 0, false},
      {IDC_PAUSE_INTERVAL, L"0", 0, false},
      {IDC_PAUSE_INTERVAL, L"29", 0, false},  // below the spin's least
      {IDC_PAUSE_INTERVAL, L"30", 30, true},
      {IDC_PAUSE_INTERVAL, L"70000", 70000, true},
  };
  return cases;
}

int AdvancedNumberOf(const torvane::AccountRecord& account, int field) {
  switch (field) {
    case IDC_MAX_CONNECTION: return account.MaxConnection;
    case IDC_RETRY_TIMES: return account.RetryTimes;
    case IDC_RETRY_INTERVAL: return account.RetryInterval;
    case IDC_PAUSE_NUMBER: return account.PauseNumber;
    case IDC_PAUSE_INTERVAL: return account.PauseInterval;
    // No row of the table stores a negative number, so an unknown field cannot match by chance.
    default: return -1;
  }
}

std::string AccountFile(int number) { return torvane::DataFilePath("", ".acc", number, torvane::kJobsFolder); }

std::string Pop3File(int number) { return torvane::DataFilePath("", ".pop", number, torvane::kJobsFolder); }

std::string FileText(const std::string& path) {
  std::string bytes;
  ReadFileBytes(path, &bytes);
  return bytes;
}

FocusRecorder::FocusRecorder() : hook_(::SetWindowsHookExW(WH_CBT, Hook, nullptr, ::GetCurrentThreadId())) {
  // The list is static and outlives a recorder, so each new one starts by emptying it.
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
  // Ends the enumeration at the first match.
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
