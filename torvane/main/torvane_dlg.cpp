#include "torvane/main/torvane_dlg.h"

#include "platform/ui/win_app.h"
#include "torvane/core/program/product.h"
#include "torvane/main/window_text.h"
#include "torvane/resource/resource.h"

BEGIN_MESSAGE_MAP(CTorvaneDlg, CDialog)
  ON_WM_CLOSE()
  ON_WM_QUERYDRAGICON()
  ON_COMMAND(ID_MAIN_EXIT, OnMainExit)
END_MESSAGE_MAP()

CTorvaneDlg::CTorvaneDlg(CWnd* parent)
    : CDialog(IDD_TORVANE_DIALOG, parent), icon_(LoadIconW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME))) {}

BOOL CTorvaneDlg::OnInitDialog() {
  torvane::TranslateDialog(m_hWnd, {}, "TorvaneDlg");
  CDialog::OnInitDialog();
  SetIcon(icon_, TRUE);
  SetIcon(icon_, FALSE);
  if (HMENU menu = ::GetMenu(m_hWnd)) {
    torvane::TranslateMenu(menu, "TorvaneMenu", {});
    DrawMenuBar();
  }
  UpdateWindowTitle();
  return TRUE;
}

void CTorvaneDlg::UpdateWindowTitle() {
  SetWindowText(CString::FromUtf8(torvane::GetProductString(torvane::kProductNameAndVersion)));
}

void CTorvaneDlg::OnMainExit() { EndDialog(IDOK); }
