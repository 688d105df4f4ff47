// CExtSplitterCtrl: a dialog's static control turned into a splitter bar. The windows linked before it (left or
// above) and after it (right or below) follow it when the user drags it; each keeps at least six pixels. After a
// drag the application's main window gets WM_SPLITTER_MOVED, and with SS_NOTIFY in the template the parent a
// WM_NOTIFY whose code is the distance moved.
#pragma once

#include "platform/ui/controls.h"

#include <vector>

inline constexpr UINT WM_SPLITTER_MOVED = 0x464;

class CExtSplitterCtrl : public CStatic {
 public:
  enum Side { kBefore = 1, kAfter = 2 };

  CExtSplitterCtrl();

  int AddLinkedWindow(int side, HWND window);
  void RecalcLimits();

  BOOL IsHorizontal() const { return m_bHorizontal; }
  int Lowest() const { return m_nLowest; }
  int Highest() const { return m_nHighest; }

  int m_bBorder = 0;
  int m_bDragFeedback = 0;
  int m_bFeedbackAtStart = 1;

 protected:
  void PreSubclassWindow() override;
  void OnPaint();
  void OnMove(int x, int y);
  BOOL OnSetCursor(CWnd*, UINT, UINT);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);

  DECLARE_MESSAGE_MAP()

 private:
  struct Link {
    HWND window;
    int side;
    int mode;  // 1: resized
  };

  int Along(POINT point) const { return m_bHorizontal ? point.y : point.x; }
  RECT RectInParent(HWND window) const;
  int Position() const;
  void LimitByWindow(int position, HWND window, int side);
  void Track(CPoint client_point);
  void MoveBy(int distance);
  void DrawFeedback();

  BOOL m_bHorizontal = FALSE;
  HWND m_hParent = nullptr;
  std::vector<Link> m_links;
  BOOL m_bNotifyParent = FALSE;
  BOOL m_bDragging = FALSE;
  BOOL m_bMoving = FALSE;
  int m_nMinBefore = 6, m_nMinAfter = 6;
  int m_nLowest = 0, m_nHighest = 0;
  int m_nDragStart = 0;
  int m_nGripOffset = 0;
  POINT m_ptCurrent{};
  HCURSOR m_hCursorWE, m_hCursorNS;
};
