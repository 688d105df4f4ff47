// CExtOutlook2Ctrl: a vertical folder navigation bar docked at the left of a window: a caption band with the
// selected folder's icon and name, a content area listing the selected folder's sub-folders and items (command
// buttons, radio and check items, links, hosted windows), and a stack of folder buttons at the bottom. Clicking a
// folder button slides the folder in; clicking an item sends its command to the application's main window; the
// items' enabled and on/off states come from the owner's update handlers.
#pragma once

#include "platform/ui/control_bar.h"
#include "platform/ui/gdi.h"

#include <memory>
#include <vector>

class CExtOutlook2Ctrl : public CControlBar {
 public:
  // Item types.
  enum ItemType { kCommandButton = 0, kRadioItem = 1, kLink = 2, kCheckItem = 3 };
  // What HitTest finds.
  enum HitKind { kHitNothing = 0, kHitFolder = 1, kHitSubFolder = 2, kHitItem = 4 };

  struct Item {
    CString caption;
    HICON icon = nullptr;  // drawn 16 x 16
    int type = kCommandButton;
    CRect rect;
    int id = 0;             // the command id; for a window item its height (-1: the rest of the content area)
    HWND window = nullptr;  // a hosted window: a window item
    int state = 0;          // the last update's state bits
  };
  struct SubFolder {
    CString caption;  // empty: drawn as a thin separator
    CRect rect;
    std::vector<std::unique_ptr<Item>> items;
  };
  struct Folder {
    virtual ~Folder() = default;
    CString caption;
    HICON icon = nullptr;  // drawn 24 x 24 in the caption band
    CRect button;
    std::vector<std::unique_ptr<SubFolder>> sub_folders;
    int selected_sub_folder = 0;
    int selected_item = -1;  // the last item clicked
  };
  struct Hit {
    int kind = kHitNothing;
    int folder = -1, sub_folder = -1, item = -1;
  };

  // The update object of one item: Enable sets bit 0x1 whatever its argument, SetCheck and SetRadio with a nonzero
  // argument 0x2 and 0x4; SetText renames the item.
  class COL2CCmdUI : public CCmdUI {
   public:
    explicit COL2CCmdUI(Item* item) : item_(item) { m_nID = static_cast<UINT>(item->id); }
    void Enable(BOOL on = TRUE) override;
    void SetCheck(int check = 1) override;
    void SetRadio(BOOL on = TRUE) override;
    void SetText(const WCHAR* text) override;
    int m_nState = 0;

   private:
    Item* item_;
  };

  static constexpr UINT_PTR kHoverTimer = 1123;
  static constexpr int kCaptionBand = 23;

  CExtOutlook2Ctrl();
  ~CExtOutlook2Ctrl() override;

  BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE, UINT id = AFX_IDW_CONTROLBAR_FIRST + 20);

  // Building the folders (the owner's part); -1 or FALSE for an index out of range.
  int AddFolder(const CString& caption, HICON icon);
  int AddSubFolder(int folder, const CString& caption);
  int AddItem(int folder, int sub_folder, const CString& caption, HICON icon, int type, int command);
  int AddWindowItem(int folder, int sub_folder, HWND window, int height);
  int GetFolderCount() const { return static_cast<int>(folders_.size()); }
  Folder* GetFolder(int index) const;
  int GetSelectedFolder() const { return selected_; }
  const CRect& GetContentRect() const { return content_rect_; }

  int m_nWidth = 200;
  UINT m_nFolderMessage = 0;  // posted to the main window when the selected folder changes (0: none)
  UINT m_nItemMessage = 0;    // sent to the main window after the command of a link or check item (0: none)

  BOOL SelectFolder(int index);
  void OnFolderClick(int index);
  Hit HitTest(int x, int y) const;

  CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
  void OnUpdateCmdUI(CWnd* target, BOOL disable_if_no_handler) override;

  virtual void DrawFolder(CDC* dc, Folder* folder, BOOL selected, BOOL hot);
  virtual void DrawSubFolder(CDC* dc, Folder* folder, SubFolder* sub_folder);
  virtual void DrawNavItem(CDC* dc, Folder* folder, SubFolder* sub_folder, Item* item, BOOL hot);

  // The whole picture (steps of a paint) into dc, over the client area.
  void DrawPicture(CDC* dc);

 protected:
  int OnCreate(LPCREATESTRUCTW create);
  void OnSize(UINT type, int cx, int cy);
  void OnPaint();
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  BOOL OnSetCursor(CWnd* window, UINT hit, UINT message);
  void OnTimer(UINT_PTR id);
  DECLARE_MESSAGE_MAP()

 private:
  void DrawContent(CDC* dc, const CRect& area);
  void EmptyRects();
  // The owner's update of item's command; the new state is stored in the item.
  int UpdateItem(Item* item, CWnd* target);
  CWnd* UpdateTarget() const;
  void RedrawFolder(int index, bool hot);
  void RedrawItem(const Hit& hit, bool hot);
  // Where the hot item is (item -1 when there is none).
  Hit HotItemHit() const;
  bool IsSelectedItem(const Folder* folder, const Item* item) const;

  int selected_ = 0;
  int hot_folder_ = -1;
  Item* hot_item_ = nullptr;
  int hot_item_folder_ = -1, hot_item_sub_folder_ = -1;
  CRect content_rect_;
  CString caption_text_;
  CRect right_edge_;
  std::vector<std::unique_ptr<Folder>> folders_;
  int folder_height_ = 22, sub_folder_height_ = 22, item_height_ = 17;
  COLORREF folder_back_, caption_text_colour_, link_colour_, item_text_colour_, content_back_;
  CFont caption_font_, folder_font_, item_font_, hot_font_;
  HCURSOR hand_;
};
