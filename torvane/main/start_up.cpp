#include "torvane/main/start_up.h"

#include "torvane/core/program/paths.h"
#include "torvane/core/program/product.h"
#include "torvane/core/program/settings.h"
#include "torvane/core/store/account_file.h"
#include "torvane/core/store/data_folder.h"
#include "torvane/core/store/ini_access.h"
#include "torvane/core/store/recipients_list_file.h"
#include "platform/text_file.h"


namespace torvane {
namespace {

// Named objects of one prefix are seen by every process of the user.
constexpr WCHAR kInstanceMutex[] = L"Torvane.SingleInstance";

HWND FindMainWindow() { return FindWindowW(kMainWindowClass, nullptr); }

void BringToFront(HWND window) {
  if (GetWindowLongPtrW(window, GWL_STYLE) & WS_MINIMIZE) ShowWindowAsync(window, SW_RESTORE);
  if (!IsWindowVisible(window)) ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
}

// The main dialog's template names this class: a copy of the system dialog class under the program's name.
void RegisterMainWindowClass() {
  WNDCLASSW dialog_class{};
  if (!GetClassInfoW(nullptr, L"#32770", &dialog_class)) return;
  dialog_class.hInstance = GetModuleHandleW(nullptr);
  dialog_class.lpszClassName = kMainWindowClass;
  RegisterClassW(&dialog_class);
}

}  // namespace

SingleInstance::SingleInstance() {
  mutex_ = CreateMutexW(nullptr, FALSE, kInstanceMutex);
  first_ = mutex_ && GetLastError() != ERROR_ALREADY_EXISTS;
}

SingleInstance::~SingleInstance() {
  if (mutex_) CloseHandle(mutex_);
}

int ActivatePreviousInstance(const SingleInstance& instance) {
  HWND previous = FindMainWindow();
  // A first instance that is still starting has no window yet: give it time to show one.
  for (int waited = 0; !previous && !instance.first() && waited < 10000; waited += 100) {
    Sleep(100);
    previous = FindMainWindow();
  }
  if (previous) {
    BringToFront(previous);
    return 1;
  }
  if (!instance.first()) return 1;  // the other instance never showed a window; still, only one may run
  RegisterMainWindowClass();
  return 0;
}

std::string ProgramDataFolderSetting() {
  return ReadIniString(kDefaultDataFolder, kProductSection, "DataFolder", ProgramPath(".ver"));
}

bool PrepareProgramDataFolder() {
  return PrepareDataFolder(ProgramDataFolderSetting()) && PrepareDataSubFolders();
}

void CreateFirstRunPresets() {
  if (ReadSetting(kSettingSetup) != 0) return;
  const FirstRunPresets presets = ReadFirstRunPresets();

  AccountRecord account;
  account.AccountName = presets.account_name;
  account.SenderName = presets.sender_name;
  account.EmailAddress = presets.sender_address;
  SaveAccount(account);

  std::string demo = "Email Address, Customer Name\r\n";
  for (const FirstRunRecipient& recipient : presets.recipients) {
    if (!recipient.address.empty()) demo += recipient.address + ", " + recipient.name + "\r\n";
  }
  const std::string demo_file = DataPath("test.txt", kMiscFolder);
  platform::WriteTextFile(0, false, demo_file, demo);

  RecipientsListSettings list;
  list.TargetFile = demo_file;
  list.FieldEmail = "Email Address";
  list.FieldName = "Customer Name";
  list.Description = "Text Mailing List Demo";
  list.RcptlistName = presets.list_name;
  SaveRecipientsList(list);
}

}  // namespace torvane
