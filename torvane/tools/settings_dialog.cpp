/*
 * Lets the user edit the program's preferences, with the public members as the exchange point
 * between controls, settings and caller. OnInitDialog loads the stored values into the members and
 * pushes them to the controls; OnOK pulls them back and stores the four switches. Language and
 * DataFolder are not written here: they stay in the members after the dialog ends.
 */
#include "torvane/tools/settings_dialog.h"

#include "platform/ui/data_exchange.h"
#include "torvane/core/program/localisation.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/program/settings.h"
#include "torvane/core/store/ini_access.h"
#include "torvane/resource/resource.h"
#include "torvane/tools/tool_support.h"

#include <utility>
#include <vector>

namespace {

// Names both the language file section of the dialog's texts and header bar and the settings file
// section that OnOK writes to.
constexpr std::string_view kSettingsSection = "DlgSettings";

}  // namespace

BEGIN_MESSAGE_MAP(CDlgSettings, CDialog)
  ON_BN_CLICKED(IDC_BROWSE, OpenDataFolder)
END_MESSAGE_MAP()

CDlgSettings::CDlgSettings(CWnd* parent) : CDialog(IDD_SETTINGS, parent) { SetLanguageSection(kSettingsSection); }

void CDlgSettings::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_HEADER_BAR, m_header);
  DDX_Control(dx, IDC_BROWSE, m_browse);
  DDX_Check(dx, IDC_AUTO_MINIMIZE, AutoMinimize);
  DDX_Check(dx, IDC_SHOW_TIPS, TipsOfTheDay);
  DDX_Check(dx, IDC_AUTO_RUN, AutoRun);
  DDX_Check(dx, IDC_NO_WIZARD, NoWizard);
  DDX_CBString(dx, IDC_LANGUAGE, Language);
  DDX_Text(dx, IDC_DATA_FOLDER, DataFolder);
}

BOOL CDlgSettings::OnInitDialog() {
  CDialog::OnInitDialog();
  torvane::LoadHeaderBar(m_header, kSettingsSection);
  torvane::SetPictureButton(m_browse, IDB_BUTTON_OPEN, torvane::kButtonPictureMask);

  std::vector<std::string> languages;
  torvane::ListFolder(torvane::ProgramPath("*.ini", "language"), languages, torvane::kListTitles);
  auto* choice = static_cast<CComboBox*>(GetDlgItem(IDC_LANGUAGE));
  // The entries have to be in the list before UpdateData(FALSE) below, so that the exchange finds
  // the current language among them.
  for (const std::string& language : languages) choice->AddString(torvane::Wide(language));

  using torvane::ReadSetting;
  AutoRun = ReadSetting(torvane::kSettingAutoRun);
  NoWizard = ReadSetting(torvane::kSettingNoWizard);
  AutoMinimize = ReadSetting(torvane::kSettingAutoMinimize);
  // The task pane shows the tips while the key is missing; reading it otherwise here would hide them on OK.
  TipsOfTheDay = ReadSetting(torvane::kSettingTipsOfTheDay);

  DataFolder = torvane::Wide(torvane::DataPath({}, {}));
  Language = torvane::Wide(torvane::CurrentLanguage());
  // The members were assigned after the base class had initialised the dialog, so this second step
  // is what brings them into the controls.
  UpdateData(FALSE);
  return TRUE;
}

void CDlgSettings::OnOK() {
  // Copies the controls into the members; when that fails, nothing is written and the dialog stays
  // open.
  if (!UpdateData(TRUE)) return;
  // One replace of the settings file: the four switches are stored together or not at all.
  torvane::IniWriter settings({});
  // Each switch is paired with the member that its check box filled, so a ticked box is stored as
  // 1 and a cleared one as 0.
  for (const auto& [setting, value] : {std::pair{torvane::kSettingAutoMinimize, AutoMinimize},
                                       std::pair{torvane::kSettingAutoRun, AutoRun},
                                       std::pair{torvane::kSettingNoWizard, NoWizard},
                                       std::pair{torvane::kSettingTipsOfTheDay, TipsOfTheDay}}) {
    settings.Int(torvane::kSettingsSection, setting.key, value);
  }
  // Closing would have the caller apply choices the next start does not find: the dialog stays with them.
  if (!settings.Commit()) {
    MessageBox(L"The settings could not be saved.", nullptr, MB_OK | MB_ICONERROR);
    return;
  }
  EndDialog(IDOK);
}

// Takes the folder from the control, so the path opened is the one on display. The exchange also
// moves the other controls' values into their members, but nothing is stored until OK.
void CDlgSettings::OpenDataFolder() {
  if (!UpdateData(TRUE)) return;
  torvane::OpenWithShell(DataFolder.ToUtf8());
}
