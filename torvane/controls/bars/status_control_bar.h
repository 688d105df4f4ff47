// CExtStatusControlBar: a status bar whose panes host child windows. A hosted window stays over its pane whenever
// the bar changes size, is enabled and disabled with the pane, and is hidden (or destroyed) with the bar. Panes can
// be inserted at any place later, keeping the others' widths, styles, texts and windows.
#pragma once

#include "platform/ui/control_bar.h"

#include <memory>
#include <vector>

struct _STATUSBAR_PANE_ {
  UINT nID = 0;
  int cxText = 0;
  UINT nStyle = 0;
  UINT nFlags = 0;
  CString strText;
};

struct _STATUSBAR_PANE_CTRL_ {
  HWND hWnd = nullptr;
  UINT nID = 0;
  BOOL bAutoDestroy = FALSE;
};

class CExtStatusControlBar : public CStatusBar {
 public:
  ~CExtStatusControlBar() override;

  // Inserts a pane of a new id at position 0 ... count.
  BOOL AddIndicator(UINT id, int position);
  // Hosts the window in the pane of that id.
  BOOL AddPaneControl(HWND window, UINT id, BOOL auto_destroy = TRUE);
  BOOL GetPaneInfoEx(int index, _STATUSBAR_PANE_* pane) const;
  BOOL SetPaneInfoEx(int index, const _STATUSBAR_PANE_* pane);
  void SetPaneWidth(int index, int width);
  void EnablePaneControls(int index, BOOL enable);
  void RepositionControls();

  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  std::vector<std::unique_ptr<_STATUSBAR_PANE_CTRL_>> m_arrPaneControls;
};
