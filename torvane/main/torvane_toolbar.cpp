/*
 * Collects button records and turns them into a flat toolbar with icons and translated labels.
 * AddButton only stores a record, so the buttons must be added before CreateBar, which makes the
 * window, the image list and the buttons from the stored records. Button i uses image i, so both
 * lists must stay in step. ShowLabel serves CreateBar and Retranslate alike and relies on the
 * owner, image width and label mode that CreateBar stored.
 */
#include "torvane/main/torvane_toolbar.h"

#include "platform/ui/win_app.h"
#include "torvane/controls/control_support.h"
#include "torvane/controls/program_icons.h"
#include "torvane/core/program/localisation.h"
#include "torvane/main/bar_label.h"
#include "torvane/resource/resource.h"

#include <algorithm>

namespace {

constexpr char kLanguageSection[] = "TorvaneToolBar";

// Copies at most capacity - 1 characters and the terminating zero.
template <size_t N>
void CopyCut(WCHAR (&target)[N], const WCHAR* text) {
  // A null text, as separators have, is stored as an empty string.
  lstrcpynW(target, text ? text : L"", static_cast<int>(N));
}

bool FileExists(const WCHAR* path) { return ::GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

int MeasureToolbarButton(CWnd* window, const WCHAR* text, int image_size, int label_mode) {
  const int text_width = IconTitleTextWidth(window, text);
  const int border = ::GetSystemMetrics(SM_CXBORDER);
  int width = text_width + border;
  switch (label_mode) {
    case 0:
      // With an image the label does not count here: a 32 pixel image gives 40. ShowLabel still
      // widens the button to fit its text.
      return image_size > 0 ? image_size + 8 : width;
    case 1:
      // With a 1 pixel border and a 32 pixel image, a 50 pixel label gives 51 + 1 + 14 = 66; a 20
      // pixel label gives 21, which is raised to 44 and ends as 59. Image sizes not listed below,
      // such as 20, get no extra padding.
      if (width < image_size) width = image_size + 12;
      if (image_size == 16) return width + border + 5;
      if (image_size == 24) return width + border + 10;
      if (image_size >= 32) return width + border + 14;
      return width;
    case 2:
      return image_size > 0 ? text_width + border + image_size + 14 : width;
    default:
      return width;
  }
}

CTorvaneToolBar::CTorvaneToolBar() {
  WCHAR module[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, module, MAX_PATH);
  m_strProgramFolder = module;
  // The folder is kept without its trailing backslash, which AddButton puts back when it joins the
  // file name.
  const int last = m_strProgramFolder.ReverseFind(L'\\');
  if (last >= 0) m_strProgramFolder = m_strProgramFolder.Left(last);
}

// The window goes before the font and the images it uses.
CTorvaneToolBar::~CTorvaneToolBar() {
  if (m_hWnd) DestroyWindow();
}

void CTorvaneToolBar::AddButton(int command_id, const WCHAR* icon_file, const WCHAR* english_text) {
  ToolbarButtonRecord record;
  record.command_id = command_id;
  CopyCut(record.text, english_text);
  if (icon_file && *icon_file) {
    CString path = icon_file;
    if (!FileExists(path)) path = CString::Formatted(L"%s\\%s", static_cast<const WCHAR*>(m_strProgramFolder), icon_file);
    path.Replace(L"/", L"\\");
    while (path.Replace(L"\\\\", L"\\") > 0) {
    }
    lstrcpynW(record.icon_file, path, static_cast<int>(std::size(record.icon_file)) - 1);  // 254 at most
  }
  m_arrButtons.push_back(record);
}

int CTorvaneToolBar::ToolbarFontLabelWidth(const WCHAR* label) const {
  CClientDC dc(m_hWnd);
  // A fresh device context holds the system font, so the toolbar's font must be selected or the
  // measured width would belong to another face. A 50 pixel label with a 1 pixel border gives 50 +
  // 2 + 14 = 66.
  ScopedSelection font(dc, m_fontToolbar);
  SIZE size{};
  ::GetTextExtentPoint32W(dc, label, lstrlenW(label), &size);
  return size.cx + 2 * ::GetSystemMetrics(SM_CXBORDER) + 14;
}

// Has to add one image for each record, whatever the file holds, or the later buttons would show
// their neighbours' pictures.
void CTorvaneToolBar::AddImage(const ToolbarButtonRecord& record, int width, int height) {
  CString file = record.icon_file;
  file.MakeLower();
  HICON icon = nullptr;
  if (file.Find(L".ico") >= 0) {
    icon = torvane::LoadFileIcon(record.icon_file, width);
  } else if (file.Find(L".bmp") >= 0) {
    CBitmap bitmap;
    if (bitmap.Attach(
            ::LoadImageW(nullptr, record.icon_file, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION))) {
      // Black pixels become transparent. The list copies the bitmap, so it may go at the end of
      // this block; if loading or adding fails, the program icon is used instead.
      if (ImageList_AddMasked(m_imageToolbar, bitmap, RGB(0, 0, 0)) >= 0) return;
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

// The one place a label is translated and its button sized: never narrower than the label in the toolbar's own
// font, which may be wider than the icon-title font.
void CTorvaneToolBar::ShowLabel(int index) {
  const ToolbarButtonRecord& record = m_arrButtons[static_cast<size_t>(index)];
  // The lookup starts from the stored English text, not from what the button shows, so it can be
  // repeated after any number of language changes.
  const CString label = CString::FromUtf8(torvane::LangString(CString(record.text).ToUtf8(), kLanguageSection));
  SetButtonText(index, label);
  TBBUTTONINFOW info{};
  info.cbSize = sizeof info;
  info.dwMask = TBIF_BYINDEX | TBIF_SIZE;
  info.cx = static_cast<WORD>(
      std::max(MeasureToolbarButton(m_pOwner, label, m_imageWidth, m_labelMode), ToolbarFontLabelWidth(label)));
  SendMessage(TB_SETBUTTONINFOW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&info));
}

BOOL CTorvaneToolBar::CreateBar(CWnd* owner, int image_width, int image_height, int label_mode) {
  m_pOwner = owner;
  m_imageWidth = image_width;
  m_labelMode = label_mode;
  torvane::MakeControlFont(&m_fontToolbar, L"Microsoft Sans Serif", 15, FW_NORMAL, ANSI_CHARSET, FF_SWISS);
  if (!CreateEx(owner, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_TOOLTIPS, CRect(), AFX_IDW_TOOLBAR)) {
    return FALSE;
  }
  // An image width of 32 gives buttons of 60 by 59; the height beyond the image leaves room for a
  // label below it.
  const CSize button_size(image_width + 28, image_width + 27), image_size(image_width, image_height);
  SetSizes(button_size, image_size);
  SetFont(&m_fontToolbar);
  // TBSTYLE_LIST puts the label to the right of the image; without it the control draws the label
  // below.
  if (label_mode == 0) GetToolBarCtrl().ModifyStyle(0, TBSTYLE_LIST);

  // Makes the right number of blank buttons, which the loop below fills in by index.
  SetButtons(nullptr, static_cast<int>(m_arrButtons.size()));
  m_imageToolbar.Create(image_width, image_height, ILC_COLOR32 | ILC_MASK, 16, 1);
  SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_imageToolbar.m_hImageList));
  for (const ToolbarButtonRecord& record : m_arrButtons) AddImage(record, image_width, image_height);

  for (size_t i = 0; i < m_arrButtons.size(); ++i) {
    const int index = static_cast<int>(i);
    if (m_arrButtons[i].command_id == 0) {
      // For a separator the last argument is its width in pixels, not an image index.
      SetButtonInfo(index, ID_SEPARATOR, BTNS_SEP, 10);
      continue;
    }
    SetButtonInfo(index, m_arrButtons[i].command_id, BTNS_BUTTON, index);
    ShowLabel(index);
  }
  // The control measures its text row only when the button size is set again once the labels exist.
  SetSizes(button_size, image_size);
  return TRUE;
}

void CTorvaneToolBar::Retranslate() {
  // Before the window exists there is nothing to update; CreateBar will fetch the labels in the
  // language current by then.
  if (!m_hWnd) return;
  for (size_t i = 0; i < m_arrButtons.size(); ++i) {
    if (m_arrButtons[i].command_id != 0) ShowLabel(static_cast<int>(i));
  }
}
