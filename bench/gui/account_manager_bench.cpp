// The account manager opening on a data folder of 5,000 accounts: the time from DoModal to the first moment the
// window could take input (its list filled), median of a few openings, against a limit of one second.
#include "torvane/core/store/account_file.h"
#include "torvane/core/store/data_folder.h"
#include "torvane/dialogs/account_manager.h"

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kAccounts = 5000;
constexpr int kOpenings = 3;
constexpr double kLimitSeconds = 1.0;

using Clock = std::chrono::steady_clock;

Clock::time_point opened_at;
CDlgMailingAccountList* open_manager = nullptr;
int rows_seen = 0;

// Fires once the dialog's loop is idle: everything before it was the opening.
void CALLBACK Opened(HWND, UINT, UINT_PTR timer, DWORD) {
  ::KillTimer(nullptr, timer);
  opened_at = Clock::now();
  rows_seen = open_manager->List().GetItemCount();
  open_manager->EndDialog(IDCANCEL);
}

}  // namespace

int main() {
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), 0xFF};
  InitCommonControlsEx(&controls);
  char folder[] = "/tmp/torvane-account-manager-bench-XXXXXX";
  if (!mkdtemp(folder)) {
    std::printf("RUN FAILED: no temporary folder\n");
    return 1;
  }
  const std::string remove = std::string("rm -rf ") + folder;
  auto failed = [&remove](const std::string& why) {
    std::printf("RUN FAILED: %s\n", why.c_str());
    std::system(remove.c_str());
    return 1;
  };
  setenv("XDG_DATA_HOME", folder, 1);
  if (!torvane::PrepareDataFolder("Torvane") || !torvane::PrepareDataSubFolders()) {
    return failed("the data folder could not be prepared");
  }
  for (int i = 1; i <= kAccounts; ++i) {
    torvane::AccountRecord account;
    account.AccountName = "Account " + std::to_string(i);
    account.Method = i % 2;
    account.SenderName = "Sender " + std::to_string(i);
    account.EmailAddress = "sender" + std::to_string(i) + "@example.org";
    account.SmtpMailbox = account.EmailAddress;
    torvane::SaveAccount(account);
  }

  std::vector<double> seconds;
  for (int round = 0; round < kOpenings; ++round) {
    CDlgMailingAccountList manager;
    open_manager = &manager;
    rows_seen = -1;  // until the timer fires in this dialog's loop
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 0, Opened);
    const Clock::time_point start = Clock::now();
    const INT_PTR answer = manager.DoModal();
    const bool fired = rows_seen >= 0;
    if (!fired && timer) ::KillTimer(nullptr, timer);
    // An opening that failed, or that ended before the timer, has no time to take.
    if (!timer) return failed("no timer");
    if (answer != IDCANCEL || !fired) {
      return failed("opening " + std::to_string(round + 1) + ": DoModal answered " + std::to_string(answer) +
                    (fired ? "" : " before the window was idle"));
    }
    if (rows_seen != kAccounts) {
      return failed("opening " + std::to_string(round + 1) + ": " + std::to_string(rows_seen) + " rows of " +
                    std::to_string(kAccounts) + " accounts");
    }
    seconds.push_back(std::chrono::duration<double>(opened_at - start).count());
  }
  std::sort(seconds.begin(), seconds.end());
  const double median = seconds[seconds.size() / 2];
  std::printf("account manager, %d accounts: %d rows, opened in %.3f s (median of %d; fastest %.3f s), limit %.1f s\n",
              kAccounts, rows_seen, median, kOpenings, seconds.front(), kLimitSeconds);
  std::system(remove.c_str());
  return median <= kLimitSeconds ? 0 : 1;
}
