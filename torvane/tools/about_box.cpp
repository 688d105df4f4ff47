/*
 * Shows a modal box whose credit lines are read from the language file and passed to an animated
 * control. DoModal leads to OnInitDialog, which lays the credits window over a placeholder from
 * the template and then feeds it the lines. A left button released on the box or on the credits
 * ends the dialog through OnOK.
 */
#include "torvane/tools/about_box.h"

#include "platform/ui/data_exchange.h"
#include "torvane/core/program/localisation.h"
#include "torvane/core/program/product.h"
#include "torvane/core/store/ini_access.h"
#include "torvane/resource/resource.h"
#include "torvane/tools/tool_support.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::string_view kAboutSection = "DlgAbout";
// Closes the credits: the page before it stays 5 seconds.
constexpr WCHAR kClosingLine[] = {JMatrixCtrl::kMarker, L' ', L'5', 0};
// The count comes from a file anyone can edit.
constexpr int kMostCredits = 1000;

}  // namespace

BEGIN_MESSAGE_MAP(CDlgAbout, CDialog)
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CDlgAbout::CDlgAbout(CWnd* parent) : CDialog(IDD_ABOUT, parent) { SetLanguageSection(kAboutSection); }

void CDlgAbout::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_HEADER_BAR, m_header);
}

BOOL CDlgAbout::OnInitDialog() {
  CDialog::OnInitDialog();
  torvane::LoadHeaderBar(m_header, kAboutSection);

  // The placeholder only marks the spot. GetWindowRect gives screen coordinates, while a child
  // window is created in the client coordinates of its parent.
  CRect place;
  if (CWnd* area = GetDlgItem(IDC_CREDITS)) {
    area->GetWindowRect(&place);
    ScreenToClient(&place);
    area->ShowWindow(SW_HIDE);
  }
  m_credits.Create(WS_CHILD | WS_VISIBLE, place, this, 0);

  const std::string language_file = torvane::LanguageFilePath();
  const int count = std::min(torvane::ReadIniInt(kAboutSection, "CreditCnt", 0, language_file), kMostCredits);
  // Keys count from 1 and are padded to three digits: 7 reads Credit007, and 1000 reads
  // Credit1000, which still fits the 16 bytes. A count of zero or less adds no line.
  for (int i = 1; i <= count; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "Credit%.3d", i);
    const std::string line = torvane::ReadIniString("", kAboutSection, key, language_file);
    m_credits.AddLine(torvane::Wide(torvane::ExpandPlaceholders(line)));
  }
  m_credits.AddLine(CString(kClosingLine));
  // Must follow the last AddLine, so that the size includes the closing line.
  m_credits.SetPageLastLine(static_cast<int>(m_credits.Lines().size()));
  UpdateData(FALSE);
  return TRUE;
}

void CDlgAbout::OnLButtonUp(UINT, CPoint) { OnOK(); }

BOOL CDlgAbout::PreTranslateMessage(MSG* msg) {
  // The credits cover most of the box: a click on them closes it too.
  if (msg->message == WM_LBUTTONUP && m_credits.m_hWnd && msg->hwnd == m_credits.m_hWnd) {
    OnOK();
    return TRUE;
  }
  return CDialog::PreTranslateMessage(msg);
}

void ShowAboutBox(CWnd* parent) {
  CDlgAbout about(parent);
  about.DoModal();
}
