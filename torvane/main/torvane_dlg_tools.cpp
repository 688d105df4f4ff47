// The main window's tool commands: the report window, the managers, the creation wizards of the task pane's links, the
// settings (applied to the open window) and the about box; and the task pane's own verbs.
#include "torvane/main/torvane_dlg.h"

#include "torvane/compose/merge_fields_dlg.h"
#include "torvane/dialogs/account_manager.h"
#include "torvane/dialogs/new_account_wizard.h"
#include "torvane/controls/menus/menu_items.h"
#include "torvane/core/program/localisation.h"
#include "torvane/core/program/settings.h"
#include "torvane/dialogs/lists/new_list_wizard.h"
#include "torvane/dialogs/lists/recipients_list_manager.h"
#include "torvane/main/panes/torvane_dlg_left.h"
#include "torvane/main/program_dialogs.h"
#include "torvane/translation/window_text.h"
#include "torvane/tools/about_box.h"
#include "torvane/tools/auto_run.h"
#include "torvane/tools/exclude_manager.h"
#include "torvane/tools/pop3_manager.h"
#include "torvane/tools/report_window.h"
#include "torvane/tools/settings_dialog.h"

namespace {

template <class Dialog>
void RunModal(CWnd* parent) {
  Dialog dialog(parent);
  dialog.DoModal();
}

}  // namespace

void CTorvaneDlg::OnJobReport() {
  const int tab = m_tabPanes.GetCurSel();
  CDlgReport report(tab < 0 ? -1 : static_cast<int>(m_tabPanes.GetItemData(tab)), this);
  report.m_nJobNo = SelectedJob();
  report.DoModal();
}

void CTorvaneDlg::OnToolsAccounts() { RunAccountManager(this); }

void CTorvaneDlg::OnToolsRecipients() { RunRecipientsListManager(this); }

void CTorvaneDlg::OnToolsExclusion() { RunModal<CDlgExcludeManager>(this); }

void CTorvaneDlg::OnToolsMergeFields() { RunModal<torvane::compose::CDlgMergeFields>(this); }

void CTorvaneDlg::OnToolsPop3() { RunModal<CDlgPop3Manager>(this); }

void CTorvaneDlg::OnAccountNew() { RunNewAccountWizard(this); }

void CTorvaneDlg::OnListNew() { RunNewListWizard(this); }

void CTorvaneDlg::OnHelpAbout() { ShowAboutBox(this); }

void CTorvaneDlg::OnToolsSettings() {
  const int auto_run_before = torvane::ReadSetting(torvane::kSettingAutoRun);
  const std::string language_before = torvane::CurrentLanguage();
  CDlgSettings settings(this);
  if (settings.DoModal() != IDOK) return;
  if (CTorvaneDlgLeft* tasks = TaskPane()) tasks->ShowTips(settings.TipsOfTheDay != 0);
  if ((settings.AutoRun != 0) != (auto_run_before != 0) && !torvane::ApplyAutoRun(settings.AutoRun != 0, this)) {
    // The user was told; the setting keeps saying what really happens at log-in.
    if (!torvane::WriteSetting(torvane::kSettingAutoRun, auto_run_before)) {
      MessageBox(L"The settings could not be saved: start at log-in stays chosen although it could not be set.",
                 nullptr, MB_OK | MB_ICONERROR);
    }
  }
  // No choice (no language file offered) is no change.
  if (!settings.Language.IsEmpty() && settings.Language.CompareNoCase(CString::FromUtf8(language_before)) != 0) {
    torvane::SetLanguage(language_before, settings.Language.ToUtf8());
    RetranslateWindow(language_before);
  }
}

// The window, its menu and its toolbar in the current language; the panes and tabs keep theirs until the next start.
void CTorvaneDlg::RetranslateWindow(const std::string& previous_language) {
  torvane::TranslateDialog(m_hWnd, "TorvaneDlg", previous_language);
  if (HMENU menu = ::GetMenu(m_hWnd)) RetranslateMenu(menu, previous_language);
  ShowWindow(SW_HIDE);
  m_chrome.m_wndToolbar.Retranslate();
  BringWindowToTop();
  ShowWindow(SW_SHOW);
  DrawMenuBar();
}

// The owner-drawn items draw the texts kept when they were prepared: those are translated along with the items' own.
void CTorvaneDlg::RetranslateMenu(HMENU menu, const std::string& previous_language) {
  for (int position = 0; position < ::GetMenuItemCount(menu); ++position) {
    const torvane::MenuItemRecord record = torvane::GetMenuItemRecord(menu, static_cast<UINT>(position), true);
    CString text = record.text;
    if (text.IsEmpty()) {
      WCHAR own[256] = {};
      if (::GetMenuStringW(menu, static_cast<UINT>(position), own, 256, MF_BYPOSITION) <= 0) continue;
      text = own;
    }
    const CString translated =
        CString::FromUtf8(torvane::Translated(text.ToUtf8(), "TorvaneMenu", previous_language));
    MENUITEMINFOW item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_STRING;
    item.dwTypeData = const_cast<WCHAR*>(translated.GetString());
    ::SetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &item);
    if (HMENU sub_menu = record.info.hSubMenu) {
      torvane::SetMenuSubmenuText(sub_menu, translated);
      RetranslateMenu(sub_menu, previous_language);
    } else {
      torvane::SetMenuCommandText(record.info.wID, translated);
    }
  }
}

CTorvaneDlgLeft* CTorvaneDlg::TaskPane() const { return dynamic_cast<CTorvaneDlgLeft*>(m_chrome.m_pTaskPane.get()); }

void CTorvaneDlg::ShowNextTip() {
  CTorvaneDlgLeft* tasks = TaskPane();
  if (!tasks || !tasks->Tips().m_hWnd) return;
  tasks->Tips().LoadIniText(CString(), CString::FromUtf8(torvane::LanguageFilePath()), TRUE);
}

void CTorvaneDlg::OnNewPop3Mailbox() { torvane::RunPop3Editor(this, 0); }
