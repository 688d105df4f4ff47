// CTabCtrlSSL hosts one modeless child dialog (a CTabPageSSL) per tab: it places the visible page in its client
// area, switches pages when the user changes the tab, keeps the keyboard focus per page and passes the commands and
// notifications that reach it on to its parent.
#pragma once

#include "platform/ui/common_controls.h"
#include "torvane/controls/tabs/tab_page_ssl.h"

#include <vector>

class CTabCtrlSSL : public CTabCtrl {
 public:
  struct TabDelete {
    CTabPageSSL* pTabPage;
    int bDelete;  // delete the page object when the tab control is destroyed
  };

  // The new tab's index, or -1 (a null page leaves no tab behind).
  int AddPage(const WCHAR* label, int page_id, CTabPageSSL* page, int delete_page = 0);
  // 1 when the tab at index shows; 0 for an index out of range.
  int ActivatePage(int index);
  void PositionPage(int index, int client_width, int client_height);

  int GetPageCount() const { return static_cast<int>(m_tabs.size()); }
  CTabPageSSL* GetPage(int index) const { return index >= 0 && index < GetPageCount() ? m_tabs[index].pTabPage : nullptr; }
  HWND GetPageFocus(int index) const { return index >= 0 && index < GetPageCount() ? m_hFocusWnd[index] : nullptr; }

  virtual int OnPageInit(int, int) { return 1; }
  virtual void OnPageActivate(int, int) {}
  virtual void OnPageDeactivate(int, int) {}
  virtual void OnPageDestroy(int, int) {}

  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  BOOL OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result) override;
  BOOL OnCmdMsg(UINT id, int code, void* extra) override;

 protected:
  void OnSelChanging(NMHDR*, LRESULT* result);
  void OnSelChange(NMHDR*, LRESULT* result);
  void OnSetFocus(CWnd* old);
  void OnKillFocus(CWnd* next);
  void OnSize(UINT type, int cx, int cy);
  void OnDestroy();

  DECLARE_MESSAGE_MAP()

 private:
  void ShowCurrentPage(int index);

  std::vector<TabDelete> m_tabs;
  std::vector<HWND> m_hFocusWnd;
  std::vector<int> m_nPageIDs;
};
