#include "torvane/main/ext_dlg_function.h"

#include "platform/ui/win_app.h"
#include "torvane/core/program/localisation.h"
#include "torvane/main/program_icons.h"
#include "torvane/resource/resource.h"

#include <algorithm>
#include <ctime>

namespace {

constexpr WCHAR kHiddenWindowClass[] = L"TorvaneDlgFunction";

// The icon-title font's extent of text and the border width: the measure of every bar label.
struct LabelMetrics {
  int text_width = 0;
  int border = 0;
};

LabelMetrics MeasureLabel(CWnd* window, const WCHAR* text) {
  LabelMetrics metrics;
  metrics.border = ::GetSystemMetrics(SM_CXBORDER);
  LOGFONTW icon_font{};
  ::SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof icon_font, &icon_font, 0);
  HFONT font = ::CreateFontIndirectW(&icon_font);
  HDC dc = ::GetDC(window ? window->m_hWnd : nullptr);
  HGDIOBJ old = ::SelectObject(dc, font);
  SIZE size{};
  if (text && *text) ::GetTextExtentPoint32W(dc, text, lstrlenW(text), &size);
  ::SelectObject(dc, old);
  ::ReleaseDC(window ? window->m_hWnd : nullptr, dc);
  ::DeleteObject(font);
  metrics.text_width = size.cx;
  return metrics;
}

// Copies at most capacity - 1 characters and the terminating zero.
template <size_t N>
void CopyCut(WCHAR (&target)[N], const WCHAR* text) {
  lstrcpynW(target, text ? text : L"", static_cast<int>(N));
}

bool FileExists(const WCHAR* path) { return ::GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

int MeasureToolbarButton(CWnd* window, const WCHAR* text, int image_size, int label_mode) {
  const LabelMetrics label = MeasureLabel(window, text);
  int width = label.text_width + label.border;
  switch (label_mode) {
    case 0:
      return image_size > 0 ? image_size + 8 : width;
    case 1:
      if (width < image_size) width = image_size + 12;
      if (image_size == 16) return width + label.border + 5;
      if (image_size == 24) return width + label.border + 10;
      if (image_size >= 32) return width + label.border + 14;
      return width;
    case 2:
      return image_size > 0 ? label.text_width + label.border + image_size + 14 : width;
    default:
      return width;
  }
}

BEGIN_MESSAGE_MAP(CExtDlgFunction, CWnd)
  ON_WM_TIMER()
END_MESSAGE_MAP()

CExtDlgFunction::CExtDlgFunction() {
  WCHAR module[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, module, MAX_PATH);
  m_strProgramFolder = module;
  const int last = m_strProgramFolder.ReverseFind(L'\\');
  if (last >= 0) m_strProgramFolder = m_strProgramFolder.Left(last);
}

CExtDlgFunction::~CExtDlgFunction() {
  if (m_wndToolbar.m_hWnd) m_wndToolbar.DestroyWindow();
  for (CExtSplitterCtrl* splitter : {&m_wndSplitterA, &m_wndSplitterB}) {
    if (splitter->m_hWnd) splitter->UnsubclassWindow();
  }
  if (m_wndTray.m_hWnd) {
    m_wndTray.RemoveIcon();
    m_wndTray.DestroyWindow();
  }
  if (m_wndStatusBar.m_hWnd) m_wndStatusBar.DestroyWindow();
  if (m_wndTaskBar.m_hWnd) m_wndTaskBar.DestroyWindow();
  m_pTaskPane.reset();
  if (m_hWnd) DestroyWindow();
}

BOOL CExtDlgFunction::Attach(CWnd* owner) {
  m_pOwner = owner;
  WNDCLASSW window_class{};
  if (!::GetClassInfoW(AfxGetInstanceHandle(), kHiddenWindowClass, &window_class)) {
    window_class.style = CS_DBLCLKS;
    window_class.lpfnWndProc = ::DefWindowProcW;
    window_class.hInstance = AfxGetInstanceHandle();
    window_class.hIcon = ::LoadIconW(nullptr, IDI_APPLICATION);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    window_class.lpszClassName = kHiddenWindowClass;
    ::RegisterClassW(&window_class);
  }
  const BOOL created = CreateEx(0, kHiddenWindowClass, L"", WS_POPUP, CRect(), owner, 0);
  if (created && owner && ::IsWindow(owner->m_hWnd)) {
    m_anchoring.dialog = owner->m_hWnd;
    ::GetClientRect(owner->m_hWnd, &m_anchoring.last_client);
  }
  return created;
}

CString CExtDlgFunction::ClockText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32] = {};
  std::strftime(text, sizeof text, " %Y-%m-%d %H:%M:%S", &local);
  return CString::FromUtf8(text);
}

BOOL CExtDlgFunction::CreateStatusBar() {
  m_wndStatusBar.Create(m_pOwner, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR);
  m_wndStatusBar.SendMessage(SB_SETMINHEIGHT, 24);

  m_nLedPane = 0;
  m_wndStatusBar.AddIndicator(kLedPaneId, m_nLedPane);
  m_wndLed.CreateLed(&m_wndStatusBar);
  m_wndLed.SetLed(CExtLed::kGreen, CExtLed::kDark, 0);
  m_wndStatusBar.SetPaneWidth(m_nLedPane, 20);
  m_wndStatusBar.AddPaneControl(m_wndLed.m_hWnd, kLedPaneId, FALSE);

  m_nReadyPane = 1;
  m_wndStatusBar.AddIndicator(kTextPaneId, m_nReadyPane);
  m_wndStatusBar.SetPaneText(m_nReadyPane, L" Ready.");
  m_wndStatusBar.SetPaneStyle(m_nReadyPane, SBPS_STRETCH);
  m_wndStatusBar.EnablePaneControls(m_nReadyPane, TRUE);

  m_nClockPane = 2;
  m_wndStatusBar.AddIndicator(kClockPaneId, m_nClockPane);
  const CString clock = ClockText();
  const LabelMetrics metrics = MeasureLabel(m_pOwner, clock);
  m_wndStatusBar.SetPaneInfo(m_nClockPane, kClockPaneId, SBPS_NORMAL, metrics.text_width + metrics.border);
  m_wndStatusBar.SetPaneText(m_nClockPane, clock);

  SetTimer(kClockTimer, 1000);
  m_pOwner->RepositionBars(AFX_IDW_STATUS_BAR, AFX_IDW_STATUS_BAR, 0);
  return TRUE;
}

void CExtDlgFunction::OnTimer(UINT_PTR id) {
  if (id == kClockTimer && m_wndStatusBar.m_hWnd && m_nClockPane >= 0) {
    m_wndStatusBar.SetPaneText(m_nClockPane, ClockText());
  }
  Default();
}

void CExtDlgFunction::AddToolbarButton(int command_id, const WCHAR* icon_file, const WCHAR* text) {
  ToolbarButtonRecord record;
  record.command_id = command_id;
  CopyCut(record.text, text);
  if (icon_file && *icon_file) {
    CString path = icon_file;
    if (!FileExists(path)) path = CString::Formatted(L"%s\\%s", static_cast<const WCHAR*>(m_strProgramFolder), icon_file);
    path.Replace(L"/", L"\\");
    while (path.Replace(L"\\\\", L"\\") > 0) {
    }
    lstrcpynW(record.icon_file, path, static_cast<int>(std::size(record.icon_file)) - 1);  // 254 at most
  }
  m_arrButtons.push_back(record);
  m_arrMinButtonWidths.push_back(0);
}

int CExtDlgFunction::ToolbarFontLabelWidth(const WCHAR* label) const {
  HDC dc = ::GetDC(m_wndToolbar.m_hWnd);
  HGDIOBJ old = ::SelectObject(dc, static_cast<HFONT>(m_fontToolbar));
  SIZE size{};
  ::GetTextExtentPoint32W(dc, label, lstrlenW(label), &size);
  ::SelectObject(dc, old);
  ::ReleaseDC(m_wndToolbar.m_hWnd, dc);
  return size.cx + 2 * ::GetSystemMetrics(SM_CXBORDER) + 14;
}

void CExtDlgFunction::AddToolbarImage(const ToolbarButtonRecord& record, int width, int height) {
  CString file = record.icon_file;
  file.MakeLower();
  HICON icon = nullptr;
  if (record.icon_resource_id) {
    icon = static_cast<HICON>(::LoadImageW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(record.icon_resource_id),
                                           IMAGE_ICON, width, height, 0));
  } else if (file.Find(L".ico") >= 0) {
    icon = torvane::LoadFileIcon(record.icon_file, width);
  } else if (file.Find(L".bmp") >= 0) {
    HBITMAP bitmap = static_cast<HBITMAP>(
        ::LoadImageW(nullptr, record.icon_file, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    if (bitmap) {
      const int added = ImageList_AddMasked(m_imageToolbar, bitmap, RGB(0, 0, 0));
      ::DeleteObject(bitmap);
      if (added >= 0) return;
    }
  }
  // Anything else (a separator too) takes the program icon, so button i keeps image i.
  if (!icon) {
    icon = static_cast<HICON>(
        ::LoadImageW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON, width, height, 0));
  }
  m_imageToolbar.Add(icon);
  ::DestroyIcon(icon);
}

BOOL CExtDlgFunction::CreateToolbar(int image_width, int image_height, int label_mode) {
  LOGFONTW font{};
  font.lfHeight = 15;
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = ANSI_CHARSET;
  font.lfPitchAndFamily = FF_SWISS;
  lstrcpynW(font.lfFaceName, L"Microsoft Sans Serif", LF_FACESIZE);
  m_fontToolbar.CreateFontIndirect(&font);

  if (!m_wndToolbar.CreateEx(m_pOwner, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_TOOLTIPS,
                             CRect(), AFX_IDW_TOOLBAR)) {
    return FALSE;
  }
  m_wndToolbar.SetSizes(CSize(image_width + 28, image_width + 27), CSize(image_width, image_height));
  m_wndToolbar.SetFont(&m_fontToolbar);
  if (label_mode == 0) m_wndToolbar.GetToolBarCtrl().ModifyStyle(0, TBSTYLE_LIST);

  m_wndToolbar.SetButtons(nullptr, static_cast<int>(m_arrButtons.size()));
  m_imageToolbar.Create(image_width, image_height, ILC_COLOR32 | ILC_MASK, 16, 1);
  m_wndToolbar.SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_imageToolbar.m_hImageList));
  for (const ToolbarButtonRecord& record : m_arrButtons) AddToolbarImage(record, image_width, image_height);

  for (size_t i = 0; i < m_arrButtons.size(); ++i) {
    const ToolbarButtonRecord& record = m_arrButtons[i];
    const int index = static_cast<int>(i);
    if (record.command_id == 0) {
      m_wndToolbar.SetButtonInfo(index, ID_SEPARATOR, BTNS_SEP, 10);
      continue;
    }
    m_wndToolbar.SetButtonInfo(index, record.command_id, BTNS_BUTTON, index);
    const CString label = CString::FromUtf8(torvane::LangString(CString(record.text).ToUtf8(), "ToolBar"));
    m_wndToolbar.SetButtonText(index, label);
    // Never narrower than the label in the toolbar's own font, which may be wider than the icon-title font.
    const int width = std::max({MeasureToolbarButton(m_pOwner, label, image_width, label_mode),
                                m_arrMinButtonWidths[i], ToolbarFontLabelWidth(label)});
    TBBUTTONINFOW info{};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_SIZE;
    info.cx = static_cast<WORD>(width);
    m_wndToolbar.SendMessage(TB_SETBUTTONINFOW, record.command_id, reinterpret_cast<LPARAM>(&info));
  }
  // The control measures its text row only when the button size is set again once the labels exist.
  m_wndToolbar.SetSizes(CSize(image_width + 28, image_width + 27), CSize(image_width, image_height));
  return TRUE;
}

void CExtDlgFunction::RetranslateToolbar() {
  if (!m_wndToolbar.m_hWnd) return;
  for (size_t i = 0; i < m_arrButtons.size(); ++i) {
    const ToolbarButtonRecord& record = m_arrButtons[i];
    if (record.command_id == 0) continue;
    CString label = CString::FromUtf8(torvane::LangString(CString(record.text).ToUtf8(), "TorvaneToolBar"));
    const LabelMetrics metrics = MeasureLabel(m_pOwner, label);
    int width = metrics.text_width + metrics.border;
    if (width <= 31) width = 44;
    width = std::max(width + metrics.border + 14, m_arrMinButtonWidths[i]);
    TBBUTTONINFOW info{};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_SIZE | TBIF_COMMAND | TBIF_TEXT;
    info.idCommand = record.command_id;
    info.pszText = label.GetBuffer(label.GetLength());
    info.cx = static_cast<WORD>(width);
    m_wndToolbar.SendMessage(TB_SETBUTTONINFOW, record.command_id, reinterpret_cast<LPARAM>(&info));
    label.ReleaseBuffer();
  }
}

BOOL CExtDlgFunction::CreateSplitters() {
  const std::pair<CExtSplitterCtrl*, UINT> splitters[] = {{&m_wndSplitterA, kSplitterA}, {&m_wndSplitterB, kSplitterB}};
  for (const auto& [splitter, id] : splitters) {
    HWND control = ::GetDlgItem(m_pOwner->m_hWnd, id);
    if (!control) continue;
    splitter->SubclassWindow(control);
    splitter->ShowWindow(SW_SHOW);
  }
  return TRUE;
}

int CExtDlgFunction::CreateTaskBar(const CRect& rect, const TaskPaneFactory& make_task_pane) {
  // Large images 24 x 24 (enabled, disabled) and small ones 16 x 16, magenta marking the see-through pixels.
  const std::pair<UINT, int> lists[] = {
      {IDB_TASKBAR_LARGE, 24}, {IDB_TASKBAR_SMALL, 16}, {IDB_TASKBAR_LARGE_DISABLED, 24}, {IDB_TASKBAR_SMALL_DISABLED, 16}};
  m_taskBarImages.clear();
  m_taskBarImages.resize(4);
  for (size_t i = 0; i < 4; ++i) {
    CImageList& list = m_taskBarImages[i];
    list.Create(lists[i].second, lists[i].second, ILC_COLOR24 | ILC_MASK, 4, 0);
    CBitmap bitmap;
    if (bitmap.LoadBitmap(lists[i].first)) list.Add(&bitmap, RGB(255, 0, 255));
  }
  m_wndTaskBar.SetImageLists(&m_taskBarImages[0], &m_taskBarImages[1], &m_taskBarImages[2], &m_taskBarImages[3]);
  if (!m_wndTaskBar.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, m_pOwner, rect, kTaskBarId)) return -1;

  m_pTaskPane = make_task_pane ? make_task_pane(&m_wndTaskBar, kTaskPaneId) : nullptr;
  if (m_pTaskPane && m_pTaskPane->m_hWnd) {
    m_pTaskPane->SetDlgCtrlID(kTaskPaneId);
    if (OutlookItem* item = m_wndTaskBar.InsertItem(m_pTaskPane->m_hWnd, 0)) item->user_value = 0;
  }
  m_wndTaskBar.show_menu_button = 0;
  m_wndTaskBar.hide_empty_row = 1;
  m_wndTaskBar.RecalcLayout();
  m_wndTaskBar.Invalidate();
  return 0;
}
