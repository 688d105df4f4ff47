/*
 * Puts four list pages on one tab control and keeps the layout in step with the window's size.
 * OnInitDialog creates the pages as children of the tab control, adds and activates them, and then
 * starts the anchoring that OnSize applies. Each page loads and stores its own data.
 */
#include "torvane/tools/exclude_manager.h"

#include "platform/ui/data_exchange.h"
#include "torvane/core/store/pop3_mailbox_file.h"
#include "torvane/resource/resource.h"
#include "torvane/tools/tool_support.h"

namespace {

constexpr std::string_view kExcludeManagerSection = "DlgExcludeManager";

}  // namespace

BEGIN_MESSAGE_MAP(CDlgExcludeManager, CDialog)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CDlgExcludeManager::CDlgExcludeManager(CWnd* parent)
    : CDialog(IDD_EXCLUDE_MANAGER, parent),
      m_pageSubscribed(torvane::kScribeSubscribe),
      m_pageUnsubscribed(torvane::kScribeUnsubscribe),
      m_pageBounced(torvane::kScribePossibleBounced) {
  // The three collected pages are one class; the kind given here decides which addresses each of
  // them reads, removes and names in its texts.
  SetLanguageSection(kExcludeManagerSection);
}

void CDlgExcludeManager::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_HEADER_BAR, m_header);
  DDX_Control(dx, IDC_TOOL_TABS, m_tabs);
}

BOOL CDlgExcludeManager::OnInitDialog() {
  CDialog::OnInitDialog();
  UpdateData(FALSE);
  torvane::LoadHeaderBar(m_header, kExcludeManagerSection);

  // Made after the translation: the pages keep their own texts.
  m_pageGlobal.Create(IDD_EXCLUDE_GLOBAL, &m_tabs);
  m_pageSubscribed.Create(IDD_EXCLUDE_COLLECTED, &m_tabs);
  m_pageUnsubscribed.Create(IDD_EXCLUDE_COLLECTED, &m_tabs);
  m_pageBounced.Create(IDD_EXCLUDE_COLLECTED, &m_tabs);
  m_tabs.AddPage(L"Global Exclude List", 0, &m_pageGlobal);
  m_tabs.AddPage(L"Subscribed List", 1, &m_pageSubscribed);
  m_tabs.AddPage(L"Unsubscribed List", 2, &m_pageUnsubscribed);
  m_tabs.AddPage(L"Possible Bounced", 3, &m_pageBounced);
  m_tabs.ActivatePage(0);

  // The tab control takes up a change of size in both directions, the header bar only in width,
  // and the Cancel button keeps to the right edge.
  m_anchoring.Start(m_hWnd);
  torvane::Anchor(m_anchoring, *this, IDC_HEADER_BAR, AnchorTop | AnchorLeft | AnchorRight);
  torvane::Anchor(m_anchoring, *this, IDC_TOOL_TABS, AnchorTop | AnchorLeft | AnchorRight | AnchorBottom);
  torvane::Anchor(m_anchoring, *this, IDCANCEL, AnchorTop | AnchorRight);
  return TRUE;
}

void CDlgExcludeManager::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  // A size message can come before OnInitDialog has started the anchoring.
  if (m_anchoring.dialog) m_anchoring.Reposition();
}
