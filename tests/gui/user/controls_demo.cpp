// A window holding the flat menus (with the menu hook), the Outlook-style pane, the folder bar and the matrix
// animation, to look at them on a display: controls_demo.exe [seconds to stay, default 20].
#include "platform/ui/menu.h"
#include "tests/gui/support/square_images.h"
#include "torvane/controls/bars/outlook2_ctrl.h"
#include "torvane/controls/small/matrix_ctrl.h"
#include "torvane/controls/menus/menu_hook.h"
#include "torvane/controls/menus/menu_items.h"
#include "torvane/controls/bars/outlook_tab_ctrl.h"

#include <commctrl.h>

#include <cstdlib>

namespace {

constexpr UINT kOpen = 101, kSave = 102, kRadio = 103, kDisabled = 104, kExit = 105, kPrint = 106;

// Holds the sample controls as members and passes the messages of its owner-drawn menus to the
// menu functions. When a popup opens, OnInitMenuPopup prepares it, then OnMeasureItem and
// OnDrawItem size and paint its items, and OnMenuChar answers typed letters. Build needs the
// window to exist, since the menu bar and the children attach to its handle.
class DemoWindow : public CWnd {
 public:
  // A toolbar does not destroy the image list it was given, so its maker has to.
  ~DemoWindow() override { ImageList_Destroy(toolbar_images_); }
  void Build() {
    HMENU bar = CreateMenu(), file = CreatePopupMenu(), view = CreatePopupMenu();
    AppendMenuW(file, MF_STRING, kOpen, L"&Open...\tCtrl+O");
    AppendMenuW(file, MF_STRING | MF_CHECKED, kSave, L"&Save automatically");
    AppendMenuW(file, MF_STRING, kRadio, L"&Radio choice");
    // First, last and checked are the same id: a radio group of one, which shows a bullet instead
    // of a tick.
    CheckMenuRadioItem(file, kRadio, kRadio, kRadio, MF_BYCOMMAND);
    AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(file, MF_STRING, kPrint, L"&Print\tCtrl+P");
    AppendMenuW(file, MF_STRING | MF_GRAYED, kDisabled, L"&Disabled");
    // Id 114 keeps this item apart from the plain disabled one, 104, and clear of the other
    // commands.
    AppendMenuW(file, MF_STRING | MF_GRAYED | MF_CHECKED, kDisabled + 10, L"Disabled and &checked");
    AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(file, MF_STRING, kExit, L"E&xit");
    // FALSE means that kOpen is a command id; TRUE would take 101 as a position.
    SetMenuDefaultItem(file, kOpen, FALSE);
    AppendMenuW(view, MF_STRING, 200, L"&Pane");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"&File");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(view), L"&View");
    ::SetMenu(m_hWnd, bar);

    // A toolbar (hidden) lends its images to the menu commands.
    HWND toolbar =
        CreateWindowExW(0, TOOLBARCLASSNAMEW, L"", WS_CHILD, 0, 0, 10, 10, m_hWnd, nullptr, nullptr, nullptr);
    toolbar_images_ = gui_test::MakeSquareImages(16, 3);
    ::SendMessageW(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    ::SendMessageW(toolbar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(toolbar_images_));
    // The command ids tie images to menu items: kOpen takes image 0 and kPrint image 2. kSave has
    // no button here.
    TBBUTTON buttons[2] = {{0, static_cast<int>(kOpen), TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0},
                           {2, static_cast<int>(kPrint), TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, 0}};
    ::SendMessageW(toolbar, TB_ADDBUTTONSW, 2, reinterpret_cast<LPARAM>(buttons));
    torvane::EnableOwnerDrawnMenus(this);

    pane_.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, this, CRect(8, 8, 208, 458), 3000);
    CImageList large, small_list;
    large.Attach(gui_test::MakeSquareImages(24, 3));
    small_list.Attach(gui_test::MakeSquareImages(16, 3));
    pane_.SetImageLists(&large, &small_list, nullptr, nullptr);
    const WCHAR* captions[] = {L"Mailing Jobs", L"Recipients Lists", L"Accounts"};
    // One index ties everything together: i = 1 is "Recipients Lists", control id 101 and image 1.
    for (int i = 0; i < 3; ++i) {
      pages_[i].CreateEx(0, L"STATIC", captions[i], WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &pane_, 100 + i);
      OutlookItem* item = pane_.InsertItem(pages_[i], i);
      item->caption = captions[i];
      item->large_image = item->small_image = i;
    }
    // The field is set directly on the item, so the layout is computed again afterwards.
    pane_.Items()[2]->in_row = 1;
    pane_.RecalcLayout();

    folders_.Create(this);
    folders_.MoveWindow(220, 8, 200, 450);
    HICON info = LoadIconW(nullptr, reinterpret_cast<const WCHAR*>(IDI_INFORMATION));
    for (const WCHAR* name : {L"Mailing", L"Lists", L"Tools"}) folders_.AddFolder(name, info);
    folders_.AddSubFolder(0, L"Send");
    // These items reuse the File menu's ids, so a command means the same from either place.
    folders_.AddItem(0, 0, L"Start the job", LoadIconW(nullptr, reinterpret_cast<const WCHAR*>(IDI_WARNING)),
                     CExtOutlook2Ctrl::kCommandButton, kOpen);
    folders_.AddItem(0, 0, L"Test mode", nullptr, CExtOutlook2Ctrl::kRadioItem, kRadio);
    folders_.AddItem(0, 0, L"Keep a log", nullptr, CExtOutlook2Ctrl::kCheckItem, kSave);
    // The second subfolder of folder 0, hence the (0, 1) for the link below; the three items above
    // went into (0, 0).
    folders_.AddSubFolder(0, L"");
    folders_.AddItem(0, 1, L"Product page", nullptr, CExtOutlook2Ctrl::kLink, 300);

    matrix_.Create(WS_CHILD | WS_VISIBLE, CRect(432, 8, 782, 300), this, 4000);
    for (const WCHAR* line : {L"Torvane", L"", L"Personalised mail", L"for large lists"}) matrix_.AddLine(line);
    matrix_.AddLine(CString(JMatrixCtrl::kMarker) + L" 5");
    // Counted after the last AddLine; a line added later would not be in this figure.
    matrix_.SetPageLastLine(static_cast<int>(matrix_.Lines().size()));
  }

 protected:
  void OnInitMenuPopup(CMenu* popup, UINT index, BOOL system_menu) {
    CWnd::OnInitMenuPopup(popup, index, system_menu);
    // The system menu keeps its standard look, and other popups are prepared only while the window
    // carries the property.
    if (!system_menu && GetProp(torvane::kMenuXPProperty)) torvane::PrepareMenu(this, popup->m_hMenu, FALSE);
  }
  void OnMeasureItem(int id, LPMEASUREITEMSTRUCT measure) {
    if (!torvane::MeasureMenuItem(measure)) CWnd::OnMeasureItem(id, measure);
  }
  void OnDrawItem(int id, LPDRAWITEMSTRUCT draw) {
    if (!torvane::DrawMenuItem(draw, this)) CWnd::OnDrawItem(id, draw);
  }
  LRESULT OnMenuChar(UINT character, UINT flags, CMenu* menu) {
    // Windows cannot match mnemonics in owner-drawn items by itself, so the letter is looked up
    // here; ordinary menus keep the default handling.
    if (torvane::IsMenuOwnerDrawn(menu->m_hMenu)) return torvane::HandleMenuChar(menu->m_hMenu, character, flags);
    return CWnd::OnMenuChar(character, flags, menu);
  }
  // Closing the window and the Exit command both end here, and the posted quit message ends the
  // loop in main.
  void OnDestroy() { PostQuitMessage(0); }
  void OnExit() { DestroyWindow(); }
  DECLARE_MESSAGE_MAP()

 private:
  // Declared before pages_, so destroyed after them: the parent object outlives its children.
  OutlookTabCtrl pane_;
  CWnd pages_[3];
  CExtOutlook2Ctrl folders_;
  JMatrixCtrl matrix_;
  HIMAGELIST toolbar_images_ = nullptr;
};

BEGIN_MESSAGE_MAP(DemoWindow, CWnd)
  ON_WM_INITMENUPOPUP()
  ON_WM_MEASUREITEM()
  ON_WM_DRAWITEM()
  ON_WM_MENUCHAR()
  ON_WM_DESTROY()
  ON_COMMAND(kExit, OnExit)
END_MESSAGE_MAP()

void CALLBACK Quit(HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(0); }

}  // namespace

int main(int argc, char** argv) {
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), 0xFF};
  InitCommonControlsEx(&controls);
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
  DemoWindow window;
  window.CreateEx(0, nullptr, L"Controls demo", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CRect(20, 20, 820, 540),
                  nullptr, 0);
  window.Build();
  torvane::InstallMenuHook();
  window.ShowWindow(SW_SHOW);
  window.UpdateWindow();
  window.SetForegroundWindow();
  // With no window given, the timer belongs to the thread, and Quit runs only when the loop below
  // dispatches its message. An argument of 5 gives 5000 ms.
  SetTimer(nullptr, 0, static_cast<UINT>(seconds) * 1000, Quit);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  torvane::UninstallMenuHook();
  return 0;
}
