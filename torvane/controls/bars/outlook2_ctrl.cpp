/*
 * Shows a navigation bar: a caption band on top, folder buttons stacked at the bottom and, between
 * them, the sub-folders and items of the selected folder. Painting is also the layout: DrawPicture
 * and DrawContent store the rectangles they place, and hit testing, hover drawing and clicks read
 * them back, so EmptyRects has to run before a full drawing. A click on a folder changes the
 * selection through SelectFolder, while a click on an item becomes a command for the main window.
 * Item states come from command-update handlers, which are asked while drawing, on some clicks and
 * in the update pass.
 */
#include "torvane/controls/bars/outlook2_ctrl.h"

#include "torvane/controls/control_support.h"

#include <algorithm>

namespace {

constexpr WCHAR kFolderBarClass[] = L"TorvaneFolderBar";
constexpr UINT kEllipsisCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;  // 0x8025
constexpr UINT kEllipsisLeft = DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;                  // 0x8024
constexpr int kSubFolderGap = 7;

// Puts the text colour and background mode back, because callers go on drawing with the same dc.
void DrawCaptionText(CDC* dc, const CString& text, CRect rect, COLORREF colour, UINT format) {
  const COLORREF previous = dc->SetTextColor(colour);
  const int mode = dc->SetBkMode(TRANSPARENT);
  dc->DrawText(text, &rect, format);
  dc->SetBkMode(mode);
  dc->SetTextColor(previous);
}

}  // namespace

void CExtOutlook2Ctrl::COL2CCmdUI::Enable(BOOL) { m_nState |= 0x1; }
// Checked is bit 0x2, the one that drawing and click handling test. A zero check needs no
// clearing, since UpdateItem makes a new update object for every call.
void CExtOutlook2Ctrl::COL2CCmdUI::SetCheck(int check) {
  if (check) m_nState |= 0x2;
}
void CExtOutlook2Ctrl::COL2CCmdUI::SetRadio(BOOL on) {
  if (on) m_nState |= 0x4;
}
// Writes straight into the item, so an update handler can rename it and the next drawing shows the
// new caption.
void CExtOutlook2Ctrl::COL2CCmdUI::SetText(const WCHAR* text) { item_->caption = text; }

BEGIN_MESSAGE_MAP(CExtOutlook2Ctrl, CControlBar)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_SETCURSOR()
  ON_WM_TIMER()
END_MESSAGE_MAP()

CExtOutlook2Ctrl::CExtOutlook2Ctrl()
    : folder_back_(GetSysColor(COLOR_BTNSHADOW)),
      caption_text_colour_(GetSysColor(COLOR_CAPTIONTEXT)),
      link_colour_(GetSysColor(COLOR_HOTLIGHT)),
      item_text_colour_(GetSysColor(COLOR_BTNTEXT)),
      content_back_(GetSysColor(COLOR_WINDOW)),
      hand_(LoadCursorW(nullptr, reinterpret_cast<const WCHAR*>(IDC_HAND))) {
  using torvane::MakeControlFont;
  MakeControlFont(&caption_font_, L"MS Sans Serif", 14, FW_BOLD, ANSI_CHARSET, FF_SWISS);
  MakeControlFont(&folder_font_, L"Verdana", 13, FW_MEDIUM, ANSI_CHARSET, FF_SWISS);
  MakeControlFont(&item_font_, L"Arial", 14, FW_NORMAL, ANSI_CHARSET, FF_SWISS);
  MakeControlFont(&hot_font_, L"Arial", 14, FW_BOLD, ANSI_CHARSET, FF_SWISS);
}

CExtOutlook2Ctrl::~CExtOutlook2Ctrl() = default;

BOOL CExtOutlook2Ctrl::Create(CWnd* parent, DWORD style, UINT id) {
  if (!torvane::RegisterControlClass(kFolderBarClass, CS_DBLCLKS, IDC_ARROW)) return FALSE;
  return CreateBar(kFolderBarClass, 0, style | CBRS_LEFT, parent, id);
}

int CExtOutlook2Ctrl::AddFolder(const CString& caption, HICON icon) {
  auto folder = std::make_unique<Folder>();
  folder->caption = caption;
  folder->icon = icon;
  folders_.push_back(std::move(folder));
  // The band needs a text before any call of SelectFolder sets one, so the first folder added
  // supplies it.
  if (folders_.size() == 1) caption_text_ = caption;
  return GetFolderCount() - 1;
}

// Null for an index outside the list, -1 included; callers rely on this as their test for "no such
// folder".
CExtOutlook2Ctrl::Folder* CExtOutlook2Ctrl::GetFolder(int index) const {
  return index >= 0 && index < GetFolderCount() ? folders_[index].get() : nullptr;
}

int CExtOutlook2Ctrl::AddSubFolder(int folder, const CString& caption) {
  Folder* target = GetFolder(folder);
  if (!target) return -1;
  auto sub_folder = std::make_unique<SubFolder>();
  sub_folder->caption = caption;
  target->sub_folders.push_back(std::move(sub_folder));
  return static_cast<int>(target->sub_folders.size()) - 1;
}

// Returns the item's index within its sub-folder, or -1 when the folder or sub-folder does not
// exist. The id is the command sent on a click, except for window items, where AddWindowItem uses
// it for a height.
int CExtOutlook2Ctrl::AddItem(int folder, int sub_folder, const CString& caption, HICON icon, int type, int command) {
  Folder* target = GetFolder(folder);
  if (!target || sub_folder < 0 || sub_folder >= static_cast<int>(target->sub_folders.size())) return -1;
  auto item = std::make_unique<Item>();
  item->caption = caption;
  item->icon = icon;
  item->type = type;
  item->id = command;
  auto& items = target->sub_folders[sub_folder]->items;
  items.push_back(std::move(item));
  return static_cast<int>(items.size()) - 1;
}

// Hosts a window as an item. Its id then holds the wanted height in pixels instead of a command:
// 120 asks for 120 pixels, and -1 for all the height that remains below the items before it.
int CExtOutlook2Ctrl::AddWindowItem(int folder, int sub_folder, HWND window, int height) {
  const int index = AddItem(folder, sub_folder, CString(), nullptr, kCommandButton, height);
  // AddItem has already checked both indexes, so a result of 0 or more makes this direct access
  // valid.
  if (index >= 0) folders_[folder]->sub_folders[sub_folder]->items[index]->window = window;
  return index;
}

CSize CExtOutlook2Ctrl::CalcFixedLayout(BOOL, BOOL) { return CSize(m_nWidth, ui::kStretchedBar); }

int CExtOutlook2Ctrl::OnCreate(LPCREATESTRUCTW create) {
  if (CControlBar::OnCreate(create) == -1) return -1;
  SetBarStyle(0x1408);
  // Mouse moves stop arriving once the cursor leaves the bar, so OnTimer looks every 200 ms
  // whether the hot item has to be drawn normally again.
  SetTimer(kHoverTimer, 200);
  return 0;
}

void CExtOutlook2Ctrl::OnSize(UINT type, int cx, int cy) {
  CControlBar::OnSize(type, cx, cy);
  CRect client;
  GetClientRect(&client);
  // The rightmost 5 pixels are kept apart from the content: button presses there are not passed on
  // and the cursor is not changed. In a client 150 wide the strip runs from 145 to 150.
  right_edge_.SetRect(client.right - 5, client.top, client.right, client.bottom);
}

// Rectangles left from an earlier drawing would still answer HitTest, for example for the items of
// a folder that is no longer selected or for buttons that no longer fit.
void CExtOutlook2Ctrl::EmptyRects() {
  for (auto& folder : folders_) {
    folder->button.SetRectEmpty();
    for (auto& sub_folder : folder->sub_folders) {
      sub_folder->rect.SetRectEmpty();
      for (auto& item : sub_folder->items) item->rect.SetRectEmpty();
    }
  }
}

void CExtOutlook2Ctrl::DrawPicture(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  // A bar of 4 pixels or less counts as collapsed. Nothing but the background is drawn and no
  // rectangle is set, so after EmptyRects nothing in it can be hit.
  if (m_nWidth <= 4) {
    dc->FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    return;
  }
  const int left = client.left, top = client.top, right = client.right;
  dc->FillSolidRect(CRect(left, top, right, top + kCaptionBand), GetSysColor(COLOR_BTNFACE));
  dc->FillSolidRect(CRect(left, top + 21, right - 3, top + 22), GetSysColor(COLOR_BTNSHADOW));
  dc->FillGradient(CRect(left + 2, top + 2, right - 2, top + 21), RGB(0xDE, 0xDE, 0xDE),
                   GetSysColor(COLOR_ACTIVECAPTION), TRUE);
  Folder* selected = GetFolder(selected_);
  if (selected && selected->icon && left + 22 < right - 2) {
    DrawIconEx(*dc, left + 7, top, selected->icon, 24, 24, 0, nullptr, DI_NORMAL);
  }
  {
    const ScopedSelection font(*dc, caption_font_);
    DrawCaptionText(dc, caption_text_, CRect(left + 2, top + 2, right - 4, top + 21), caption_text_colour_,
                    kEllipsisCentred);
  }
  dc->FillSolidRect(CRect(right - 2, top + 21, right, client.bottom), GetSysColor(COLOR_BTNFACE));

  const CRect area(left, top + kCaptionBand, right - 2, client.bottom);
  CPoint cursor;
  GetCursorPos(&cursor);
  ScreenToClient(&cursor);
  int bottom = area.bottom - 1, buttons_top = bottom;
  // Buttons are placed from the last folder upwards, so in a low window the first folders are the
  // ones left out. With area.bottom at 400 and a folder height of 24, the last button spans 375 to
  // 399 and the one before it 350 to 374, leaving one row between them.
  for (int index = GetFolderCount() - 1; index >= 0; --index) {
    if (bottom - folder_height_ < area.top + 1) break;
    Folder* folder = folders_[index].get();
    folder->button.SetRect(area.left + 1, bottom - folder_height_, area.right - 1, bottom);
    dc->FillSolidRect(CRect(folder->button.left, folder->button.top - 1, folder->button.right, bottom), folder_back_);
    DrawFolder(dc, folder, index == selected_, folder->button.PtInRect(cursor));
    buttons_top = folder->button.top - 1;
    bottom -= folder_height_ + 1;
  }
  dc->Draw3dRect(&area, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
  // The content gets what the button stack left over, which is why the buttons come first. The
  // lower bound keeps the rectangle from having a negative height when the buttons fill the area.
  content_rect_.SetRect(area.left + 1, area.top + 1, area.right - 1, std::max<LONG>(area.top + 1, buttons_top));
  dc->FillSolidRect(&content_rect_, content_back_);
  if (selected) DrawContent(dc, content_rect_);
}

void CExtOutlook2Ctrl::DrawContent(CDC* dc, const CRect& area) {
  Folder* folder = GetFolder(selected_);
  if (!folder || area.Height() < sub_folder_height_) return;
  const ScopedSelection font(*dc, item_font_);
  CPoint cursor;
  GetCursorPos(&cursor);
  ScreenToClient(&cursor);
  int y = area.top;
  for (size_t s = 0; s < folder->sub_folders.size(); ++s) {
    SubFolder* sub_folder = folder->sub_folders[s].get();
    if (s > 0) y += kSubFolderGap;
    // Sub-folders that no longer fit keep the empty rectangles from EmptyRects, so they can be
    // neither seen nor clicked.
    if (area.bottom - y < sub_folder_height_) break;
    if (!sub_folder->caption.IsEmpty()) {
      sub_folder->rect.SetRect(area.left + 1, y, area.right - 1, y + sub_folder_height_);
      y += sub_folder_height_;
    } else {
      // Without a caption the sub-folder is only a thin line: with y at 100 it covers 101 to 103,
      // and its items start at 108.
      sub_folder->rect.SetRect(area.left + 1, y + 1, area.right - 1, y + 3);
      y += 8;
    }
    DrawSubFolder(dc, folder, sub_folder);
    for (auto& item : sub_folder->items) {
      const int remaining = area.bottom - y;
      if (remaining < item_height_) break;
      if (item->window) {
        // A wanted height of 200 with 150 pixels remaining gives 150, so the window never reaches
        // over the folder buttons.
        const int height = item->id == -1 ? remaining : std::min(item->id, remaining);
        item->rect.SetRect(area.left + 1, y, area.right - 1, y + height);
        ::SetWindowPos(item->window, nullptr, item->rect.left, item->rect.top, item->rect.Width(), height,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        // OnFolderClick hides hosted windows when the folder changes; drawing their folder is what
        // brings them back.
        if (!::IsWindowVisible(item->window)) ::ShowWindow(item->window, SW_SHOW);
        y += height;
      } else {
        item->rect.SetRect(area.left + 1, y, area.right - 1, y + item_height_);
        DrawNavItem(dc, folder, sub_folder, item.get(), item->rect.PtInRect(cursor));
        y += item_height_;
      }
    }
  }
}

void CExtOutlook2Ctrl::DrawFolder(CDC* dc, Folder* folder, BOOL selected, BOOL hot) {
  CRect inner = folder->button;
  const ScopedSelection font(*dc, folder_font_);
  if (hot) {
    dc->Draw3dRect(&inner, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
    inner.DeflateRect(1, 1);
    dc->Draw3dRect(&inner, GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNSHADOW));
    inner.DeflateRect(1, 1);
  } else {
    // The normal look has one frame plus a shadow row below it, the hot look two nested frames. A
    // button 24 high therefore keeps 21 rows for the gradient here and 20 when hot.
    inner.bottom -= 1;
    dc->Draw3dRect(&inner, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    dc->FillSolidRect(CRect(inner.left, inner.bottom, inner.right, inner.bottom + 1), GetSysColor(COLOR_BTNSHADOW));
    inner.DeflateRect(1, 1);
  }
  dc->FillGradient(inner, GetSysColor(selected ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION),
                   GetSysColor(selected ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION), TRUE);
  CRect text = inner;
  text.right -= 1;
  DrawCaptionText(dc, folder->caption, text, GetSysColor(selected ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT),
                  kEllipsisCentred);
}

void CExtOutlook2Ctrl::DrawSubFolder(CDC* dc, Folder*, SubFolder* sub_folder) {
  if (sub_folder->caption.IsEmpty()) {
    dc->FillGradient(sub_folder->rect, RGB(0xDE, 0xDE, 0xDE), GetSysColor(COLOR_ACTIVECAPTION), TRUE);
    return;
  }
  dc->FillGradient(sub_folder->rect, GetSysColor(COLOR_GRADIENTACTIVECAPTION), GetSysColor(COLOR_ACTIVECAPTION), TRUE);
  CRect text = sub_folder->rect;
  text.right -= 1;
  DrawCaptionText(dc, sub_folder->caption, text, GetSysColor(COLOR_CAPTIONTEXT), kEllipsisCentred);
}

// A child window has no owner, so its parent is used instead. The result is null when that window
// has no permanent window object, and UpdateItem then asks nobody.
CWnd* CExtOutlook2Ctrl::UpdateTarget() const {
  HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
  if (!owner) owner = ::GetParent(m_hWnd);
  return FromHandlePermanent(owner);
}

// Rebuilds the state from scratch on every call: bits from an earlier update do not survive when
// no handler sets them again.
int CExtOutlook2Ctrl::UpdateItem(Item* item, CWnd* target) {
  COL2CCmdUI update(item);
  if (target) update.DoUpdate(target);
  item->state = update.m_nState;
  return item->state;
}

// Compares command ids, not positions, so items of the folder that share the id of the last
// clicked one show as selected too. A stored index out of range means nothing is selected.
bool CExtOutlook2Ctrl::IsSelectedItem(const Folder* folder, const Item* item) const {
  if (folder->selected_sub_folder < 0 || folder->selected_sub_folder >= static_cast<int>(folder->sub_folders.size())) {
    return false;
  }
  const auto& items = folder->sub_folders[folder->selected_sub_folder]->items;
  if (folder->selected_item < 0 || folder->selected_item >= static_cast<int>(items.size())) return false;
  return items[folder->selected_item]->id == item->id;
}

void CExtOutlook2Ctrl::DrawNavItem(CDC* dc, Folder* folder, SubFolder*, Item* item, BOOL hot) {
  const ScopedSelection font(*dc, item_font_);  // the hot font may replace it below
  dc->SetBkColor(content_back_);
  CRect text = item->rect;
  text.left += 28;
  COLORREF colour = item_text_colour_;
  auto draw_icon = [&] {
    if (item->icon && item->rect.left + 25 < item->rect.right) {
      DrawIconEx(*dc, item->rect.left + 8, item->rect.top + 1, item->icon, 16, 16, 0, nullptr, DI_NORMAL);
    }
  };
  switch (item->type) {
    case kCommandButton:
      dc->FillSolidRect(&item->rect, RGB(255, 255, 255));
      if (hot) dc->SelectObject(&hot_font_);
      draw_icon();
      // The handler is asked during drawing, so the check shown is current even between update
      // passes. The fill has to come before the caption, which is drawn over it at the end.
      if (item->id && (UpdateItem(item, UpdateTarget()) & 0x2)) dc->FillSolidRect(&text, GetSysColor(COLOR_BTNFACE));
      break;
    case kRadioItem:
    case kCheckItem: {
      CRect mark(item->rect.left + 8, item->rect.top + 2, item->rect.left + 20, item->rect.top + 14);
      UINT flags = DFCS_FLAT | (item->type == kRadioItem ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK);
      if (hot) {
        dc->SelectObject(&hot_font_);
        flags |= DFCS_HOT;
      }
      if (item->id && (UpdateItem(item, UpdateTarget()) & 0x2)) flags |= DFCS_CHECKED;
      DrawFrameControl(*dc, &mark, DFC_BUTTON, flags);
      break;
    }
    case kLink: {
      dc->FillSolidRect(&item->rect, RGB(255, 255, 255));
      draw_icon();
      const bool selected = IsSelectedItem(folder, item);
      colour = selected ? RGB(255, 0, 0) : link_colour_;
      if (hot || selected) dc->SelectObject(&hot_font_);
      // The returned state is not used for a link. The call lets the handler change the caption
      // before it is drawn below, as OnUpdateCmdUI leaves links out.
      if (item->id) UpdateItem(item, UpdateTarget());
      break;
    }
    default:
      return;
  }
  DrawCaptionText(dc, item->caption, text, colour, kEllipsisLeft);
}

// Selects a folder and, when the bar is open, animates the change. It posts no folder message, so
// code that calls it directly does not trigger the notification that OnFolderClick sends. FALSE
// means the index does not exist.
BOOL CExtOutlook2Ctrl::SelectFolder(int index) {
  Folder* folder = GetFolder(index);
  if (!folder) return FALSE;
  selected_ = index;
  // The hot item may belong to the folder being left, whose rectangles are emptied below.
  hot_item_ = nullptr;
  caption_text_ = folder->caption;
  if (m_nWidth > 4 && m_hWnd) {
    CRect client;
    GetClientRect(&client);
    CClientDC window_dc(this);
    CBitmap picture;
    const int width = std::max(1, static_cast<int>(client.right));
    const int height = std::max(1, static_cast<int>(client.bottom));
    if (picture.CreateCompatibleBitmap(&window_dc, width, height)) {
      CMemDC memory(window_dc, picture);
      // Drawing into the memory bitmap also sets the rectangles and content_rect_, which the
      // animation reads next.
      EmptyRects();
      DrawPicture(&memory);
      // The new content slides up from the bottom in about eight steps; never a step of 0, whatever the height.
      const int bottom = content_rect_.bottom;
      const int step = std::max(1, bottom / 8);
      // With content_rect_.bottom at 320 the step is 40 and y runs 310, 270 and so on down to 30:
      // eight copies with 30 ms after each, about 240 ms in which this thread handles no messages.
      for (int y = bottom - 10, height = 10; y > 0; y -= step, height += step) {
        window_dc.BitBlt(0, y, client.right, height, &memory, 0, 0, SRCCOPY);
        // GDI may hold drawing calls back in a batch; without the flush a step might not be on the
        // screen before the pause.
        GdiFlush();
        Sleep(30);
      }
    }
  }
  Invalidate();
  return TRUE;
}

void CExtOutlook2Ctrl::OnFolderClick(int index) {
  if (!GetFolder(index)) return;
  // Hosted windows paint themselves and would stay visible over the new folder, so they are hidden
  // before the selection changes.
  if (GetFolder(selected_) && index != selected_) {
    for (auto& folder : folders_) {
      for (auto& sub_folder : folder->sub_folders) {
        for (auto& item : sub_folder->items) {
          if (!item->window) continue;
          ::ShowWindow(item->window, SW_HIDE);
          item->rect.SetRectEmpty();
        }
      }
    }
  }
  if (index == selected_) return;
  SelectFolder(index);
  Invalidate();
  // Posted, not sent, so the main window reacts after this click has been handled. A message
  // number of 0 turns the notification off.
  if (m_nFolderMessage) ::PostMessageW(torvane::ApplicationMainWindow(m_hWnd), m_nFolderMessage, index, 0);
}

// Finds what the last drawing placed at a point. An empty rectangle contains no point, so folders
// that are not selected can match only by their buttons. The indexes returned for a hit are valid
// for direct access, which the callers rely on.
CExtOutlook2Ctrl::Hit CExtOutlook2Ctrl::HitTest(int x, int y) const {
  const CPoint point(x, y);
  for (int f = 0; f < GetFolderCount(); ++f) {
    const Folder* folder = folders_[f].get();
    if (folder->button.PtInRect(point)) return {kHitFolder, f, -1, -1};
    for (int s = 0; s < static_cast<int>(folder->sub_folders.size()); ++s) {
      const SubFolder* sub_folder = folder->sub_folders[s].get();
      if (sub_folder->rect.PtInRect(point)) return {kHitSubFolder, f, s, -1};
      for (int i = 0; i < static_cast<int>(sub_folder->items.size()); ++i) {
        if (sub_folder->items[i]->rect.PtInRect(point)) return {kHitItem, f, s, i};
      }
    }
  }
  return {};
}

void CExtOutlook2Ctrl::OnPaint() {
  CPaintDC paint(this);
  EmptyRects();
  CMemDC dc(&paint);
  DrawPicture(&dc);
}

void CExtOutlook2Ctrl::OnLButtonDown(UINT flags, CPoint point) {
  if (m_nWidth > 4 && !right_edge_.PtInRect(point)) CControlBar::OnLButtonDown(flags, point);
}

void CExtOutlook2Ctrl::OnLButtonUp(UINT flags, CPoint point) {
  const Hit hit = HitTest(point.x, point.y);
  if (hit.kind == kHitFolder) {
    OnFolderClick(hit.folder);
  } else if (hit.kind == kHitItem) {
    Folder* folder = folders_[hit.folder].get();
    // Stored before any message goes out, because IsSelectedItem reads these two indexes to mark
    // the clicked link when the content is redrawn.
    folder->selected_sub_folder = hit.sub_folder;
    folder->selected_item = hit.item;
    Item* item = folder->sub_folders[hit.sub_folder]->items[hit.item].get();
    HWND main = torvane::ApplicationMainWindow(m_hWnd);
    // Links and check items send their command on every click. It is sent, not posted, so its
    // handler has finished before the content is marked for redrawing.
    if (item->type == kLink || item->type == kCheckItem) {
      ::SendMessageW(main, WM_COMMAND, static_cast<WPARAM>(item->id), reinterpret_cast<LPARAM>(m_hWnd));
      if (m_nItemMessage) ::SendMessageW(main, m_nItemMessage, hit.sub_folder, hit.item);
      InvalidateRect(&content_rect_, FALSE);
    } else if (item->type == kCommandButton || item->type == kRadioItem) {
      // The state is asked anew at the click. A button or radio item that is already checked does
      // not send its command again.
      const int state = UpdateItem(item, FromHandlePermanent(main));
      if (!(state & 0x2)) {
        ::SendMessageW(main, WM_COMMAND, static_cast<WPARAM>(item->id), reinterpret_cast<LPARAM>(m_hWnd));
      }
      InvalidateRect(&content_rect_, FALSE);
    }
  }
  CControlBar::OnLButtonUp(flags, point);
}

void CExtOutlook2Ctrl::RedrawFolder(int index, bool hot) {
  Folder* folder = GetFolder(index);
  // An empty rectangle means the button had no room in the last drawing, so there is nothing to
  // redraw.
  if (!folder || folder->button.IsRectEmpty()) return;
  CClientDC dc(this);
  dc.FillSolidRect(CRect(folder->button.left, folder->button.top - 1, folder->button.right, folder->button.bottom),
                   folder_back_);
  DrawFolder(&dc, folder, index == selected_, hot);
}

// Draws one item directly, without a repaint of the whole bar. When the sub-folder index is not
// negative, hit.item must be a valid index as well, so callers test the result of HotItemHit
// first. Hosted windows are left to paint themselves.
void CExtOutlook2Ctrl::RedrawItem(const Hit& hit, bool hot) {
  Folder* folder = GetFolder(hit.folder);
  if (!folder || hit.sub_folder < 0) return;
  SubFolder* sub_folder = folder->sub_folders[hit.sub_folder].get();
  Item* item = sub_folder->items[hit.item].get();
  if (item->rect.IsRectEmpty() || item->window) return;
  CClientDC dc(this);
  dc.FillSolidRect(&item->rect, content_back_);
  DrawNavItem(&dc, folder, sub_folder, item, hot);
}

// Turns the remembered item pointer back into indexes by searching its sub-folder. The item index
// stays -1 when there is no hot item or it is not found.
CExtOutlook2Ctrl::Hit CExtOutlook2Ctrl::HotItemHit() const {
  Hit hit{kHitItem, hot_item_folder_, hot_item_sub_folder_, -1};
  const Folder* folder = GetFolder(hot_item_folder_);
  if (!folder || !hot_item_) return hit;
  const auto& items = folder->sub_folders[hot_item_sub_folder_]->items;
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    if (items[i].get() == hot_item_) hit.item = i;
  }
  return hit;
}

void CExtOutlook2Ctrl::OnMouseMove(UINT flags, CPoint point) {
  const Hit hit = HitTest(point.x, point.y);
  if (hit.kind == kHitFolder) {
    if (hot_folder_ != hit.folder) RedrawFolder(hot_folder_, false);
    hot_folder_ = hit.folder;
    RedrawFolder(hot_folder_, true);
  } else if (hit.kind == kHitItem) {
    Item* item = folders_[hit.folder]->sub_folders[hit.sub_folder]->items[hit.item].get();
    if (hot_item_ && hot_item_ != item) {
      // HotItemHit uses the stored folder and sub-folder indexes, so the old item has to be
      // redrawn before the lines below replace them.
      const Hit previous = HotItemHit();
      if (previous.item >= 0) RedrawItem(previous, false);
    }
    hot_item_ = item;
    hot_item_folder_ = hit.folder;
    hot_item_sub_folder_ = hit.sub_folder;
    RedrawItem(hit, true);
  } else if (hit.kind == kHitNothing) {
    RedrawFolder(hot_folder_, false);
    if (hot_item_) {
      const Hit previous = HotItemHit();
      if (previous.item >= 0) RedrawItem(previous, false);
    }
    hot_folder_ = -1;
    hot_item_ = nullptr;
  }
  CControlBar::OnMouseMove(flags, point);
}

BOOL CExtOutlook2Ctrl::OnSetCursor(CWnd* window, UINT hit, UINT message) {
  if (hit == HTCLIENT) {
    CPoint cursor;
    GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    if (right_edge_.PtInRect(cursor)) return TRUE;
    const Hit found = HitTest(cursor.x, cursor.y);
    const bool link = found.kind == kHitItem &&
                      folders_[found.folder]->sub_folders[found.sub_folder]->items[found.item]->type == kLink;
    // The hand appears only where a click has an effect of that kind: OnFolderClick ignores the
    // folder that is already selected.
    if ((found.kind == kHitFolder && found.folder != selected_) || link) {
      ::SetCursor(hand_);
      return TRUE;
    }
  }
  return CControlBar::OnSetCursor(window, hit, message);
}

void CExtOutlook2Ctrl::OnTimer(UINT_PTR id) {
  if (id == kHoverTimer && hot_item_) {
    CPoint cursor;
    GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    if (HitTest(cursor.x, cursor.y).kind == kHitNothing) {
      // Looked up before hot_item_ is cleared, since HotItemHit finds nothing without it.
      const Hit previous = HotItemHit();
      hot_item_ = nullptr;
      if (previous.item >= 0) RedrawItem(previous, false);
    }
  }
  CControlBar::OnTimer(id);
}

void CExtOutlook2Ctrl::OnUpdateCmdUI(CWnd* target, BOOL) {
  Folder* folder = GetFolder(selected_);
  if (!folder) return;
  for (auto& sub_folder : folder->sub_folders) {
    for (auto& item : sub_folder->items) {
      // A window item's id is a height, not a command, and a link shows no checked state, so
      // neither is asked here.
      if (item->window || item->type == kLink) continue;
      const int before = item->state;
      // Only a changed state of an item that is on the screen causes a repaint; otherwise each
      // update pass would redraw the bar.
      if (UpdateItem(item.get(), target) != before && !item->rect.IsRectEmpty()) InvalidateRect(&item->rect, TRUE);
    }
  }
}
