/*
 * Edits a message's HTML body in two views that share one area under a toolbar: a web engine's
 * design view and a source edit. The working copy at m_strHtmlPath links them: leaving the source
 * view writes it and navigates the editor to it, while leaving the design view copies the
 * document's HTML into the edit. Loading is asynchronous, so the document is read only when
 * IsBodyLoading is false. Unsaved changes live in m_bodyChanged and in the editor's own dirty
 * flag, which IsModified joins. A timer starts the first load and keeps the toolbar in step with
 * the caret.
 */
#include "torvane/compose/html/compose_html_page.h"

#include "platform/ui/control_bar.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/message_map.h"
#include "torvane/compose/html/html_editor_dialogs.h"
#include "torvane/compose/html/html_working_copy.h"
#include "torvane/controls/program_icons.h"
#include "torvane/controls/small/enum_fonts_runner.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/program/product.h"
#include "torvane/core/store/ini_access.h"
#include "torvane/core/text/web_text.h"
#include "torvane/resource/compose_html_ids.h"

#include <algorithm>
#include <iterator>

namespace {

// One place on the toolbar. An id of 0 makes a plain separator, and a non-zero placeholder_width
// makes a separator that Layout later covers with a combo or picker.
struct ToolbarEntry {
  UINT id;
  const char* icon_key;  // key of the program index file's Toolbar section
  const WCHAR* text;
  int placeholder_width;  // a place that a combo or a picker covers
  const WCHAR* tooltip;
  long command;  // the editing command run, 0 for the page's own
};

// The order here is the order on the toolbar, since CreateToolbar appends the entries one by one.
constexpr ToolbarEntry kEntries[] = {
    {ID_HTML_VIEW, "HtmlView", L"HtmlView", 0, L"HTML View", 0},
    {ID_HTML_SOURCE, "TextView", L"TextView", 0, L"Source Code", 0},
    {0, nullptr, nullptr, 0, nullptr, 0},
    {ID_HTML_FONTFACE, nullptr, L"", 136, L"Font Face", 0},
    {ID_HTML_FONTSIZE, nullptr, L"Size", 40, L"Font Size", 0},
    {ID_HTML_BOLD, "Bold", L"Bold", 0, L"Bold", IDM_BOLD},
    {ID_HTML_ITALIC, "Italic", L"Italic", 0, L"Italic", IDM_ITALIC},
    {ID_HTML_UNDERLINE, "Underline", L"Underline", 0, L"Underline", IDM_UNDERLINE},
    {ID_HTML_FORECOLOR, nullptr, L"Color", 37, L"Font Color", 0},
    {ID_HTML_HIGHLIGHT, nullptr, L"Highlight", 37, L"Highlight", 0},
    {ID_HTML_BACKGROUND, "BackGround", L"Background", 0, L"Background Color and Image", 0},
    {ID_HTML_ALIGNLEFT, "Left", L"Left", 0, L"Align Left", IDM_JUSTIFYLEFT},
    {ID_HTML_ALIGNCENTER, "Center", L"Center", 0, L"Align Center", IDM_JUSTIFYCENTER},
    {ID_HTML_ALIGNRIGHT, "Right", L"Right", 0, L"Align Right", IDM_JUSTIFYRIGHT},
    {ID_HTML_ORDERLIST, "Orderlist", L"Orderlist", 0, L"Order List", IDM_ORDERLIST},
    {ID_HTML_UNORDERLIST, "Unorderlist", L"Unoderlist", 0, L"Unorder List", IDM_UNORDERLIST},
    {ID_HTML_OUTDENT, "Outdent", L"Outdent", 0, L"Outdent", IDM_OUTDENT},
    {ID_HTML_INDENT, "Indent", L"Indent", 0, L"Indent", IDM_INDENT},
    {ID_HTML_LINE, "Line", L"Line", 0, L"Insert Horizontal Line", IDM_HORIZONTALLINE},
    {ID_HTML_IMAGE, "Picture", L"Image", 0, L"Insert Image", IDM_IMAGE},
    {ID_HTML_HYPERLINK, "Hyperlink", L"Hyperlink", 0, L"Insert Hyperlink", IDM_HYPERLINK},
    {ID_HTML_PASTEHTML, "Pastehtml", L"HTMLPaste", 0, L"Insert HTML Code", 0},
};

const ToolbarEntry* FindToolbarEntry(UINT id) {
  // Entries with id 0 are separators and are passed over, so looking up 0 gives null rather than a
  // separator.
  for (const auto& entry : kEntries)
    if (entry.id != 0 && entry.id == id) return &entry;
  return nullptr;
}

const WCHAR* TooltipOf(UINT id) {
  // These two ids have no entry in kEntries, so their texts are given here; an id unknown to both
  // gets an empty tip.
  if (id == ID_HTML_STYLE) return L"Style";
  if (id == ID_HTML_TABLE) return L"Insert Table";
  const ToolbarEntry* entry = FindToolbarEntry(id);
  return entry ? entry->tooltip : L"";
}

// The entries the source view hides: every formatting entry and its place.
constexpr UINT kFormattingIds[] = {
    ID_HTML_STYLE,      ID_HTML_FONTFACE,   ID_HTML_FONTSIZE,    ID_HTML_FORECOLOR,   ID_HTML_HIGHLIGHT,
    ID_HTML_BOLD,       ID_HTML_ITALIC,     ID_HTML_UNDERLINE,   ID_HTML_ALIGNLEFT,   ID_HTML_ALIGNCENTER,
    ID_HTML_ALIGNRIGHT, ID_HTML_ORDERLIST,  ID_HTML_UNORDERLIST, ID_HTML_INDENT,      ID_HTML_OUTDENT,
    ID_HTML_IMAGE,      ID_HTML_LINE,       ID_HTML_PASTEHTML,   ID_HTML_HYPERLINK,   ID_HTML_BACKGROUND,
};

// The document's state of each toggling entry, by the command's name.
struct StateEntry {
  UINT id;
  const WCHAR* name;
};
// RefreshEditorState asks the document for each name and checks or unchecks the button with that
// id.
constexpr StateEntry kStates[] = {
    {ID_HTML_BOLD, L"Bold"},
    {ID_HTML_ITALIC, L"Italic"},
    {ID_HTML_UNDERLINE, L"Underline"},
    {ID_HTML_ORDERLIST, L"InsertOrderedList"},
    {ID_HTML_UNORDERLIST, L"InsertUnorderedList"},
    {ID_HTML_ALIGNLEFT, L"JustifyLeft"},
    {ID_HTML_ALIGNCENTER, L"JustifyCenter"},
    {ID_HTML_ALIGNRIGHT, L"JustifyRight"},
};

// The index plus one is the HTML font size: 12 points stands at index 2 and is therefore size 3.
constexpr int kPointsOfSize[] = {8, 10, 12, 14, 18, 24, 36};

}  // namespace

BOOL CHtmlFormatBar::OnCommand(WPARAM wparam, LPARAM lparam) {
  // What the hosted control handles itself (the pickers' clicks) stays here.
  if (CToolBarCtrl::OnCommand(wparam, lparam)) return TRUE;
  // The combos and pickers are children of the toolbar, so their notifications arrive here and
  // must be passed up to reach the page's message map.
  if (CWnd* parent = GetParent()) parent->SendMessage(WM_COMMAND, wparam, lparam);
  return TRUE;
}

BEGIN_MESSAGE_MAP(CDlgComposeHtml, CDialog)
  ON_COMMAND(ID_HTML_VIEW, ShowHtmlView)
  ON_COMMAND(ID_HTML_SOURCE, ShowSourceView)
  ON_COMMAND(ID_HTML_PASTEHTML, InsertHtmlCode)
  ON_COMMAND(ID_HTML_BACKGROUND, EditBackground)
  ON_COMMAND_RANGE(ID_HTML_BOLD, ID_HTML_OUTDENT, OnFormatCommand)
  ON_CBN_SELCHANGE(IDC_HTML_FONTFACE, OnFontFaceChange)
  ON_CBN_SELCHANGE(IDC_HTML_FONTSIZE, OnFontSizeChange)
  ON_EN_CHANGE(IDC_HTML_SOURCE, OnSourceChange)
  ON_MESSAGE(ColourMsgSelEndOk, OnColourPicked)
  ON_WM_TIMER()
  ON_WM_SIZE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

// The template places the editor by its window class.
CDlgComposeHtml::CDlgComposeHtml() : CDialog(IDD_COMPOSE_HTML) { CWebBrowser2::RegisterWindowClass(); }

int CDlgComposeHtml::HtmlSizeOfPoints(int points) {
  // 14 points is found at index 4 - 1 = 3 and gives size 4. A number not in the table, such as 11,
  // comes back unchanged.
  for (int i = 0; i < 7; ++i)
    if (kPointsOfSize[i] == points) return i + 1;
  return points;
}

// The inverse of HtmlSizeOfPoints: size 3 reads index 2 and gives 12 points. Anything outside 1 to
// 7 is returned as it is, which also keeps the index within the table.
int CDlgComposeHtml::PointsOfHtmlSize(int size) { return size >= 1 && size <= 7 ? kPointsOfSize[size - 1] : size; }

void CDlgComposeHtml::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, IDC_HTML_EDITOR, m_editor);
  DDX_Control(dx, IDC_HTML_SOURCE, m_editSource);
}

BOOL CDlgComposeHtml::OnInitDialog() {
  // The base call runs DoDataExchange, which binds m_editor and m_editSource to their windows; the
  // lines below need them bound.
  CDialog::OnInitDialog();
  m_editSource.m_crText = RGB(0, 0, 0);
  m_editSource.SetPromptText(L"");
  m_editSource.Invalidate();
  m_hAccel = ::LoadAcceleratorsW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_HTML_ACCELERATOR));
  // The installed faces join the face list when the run's one enumeration (the main window's) has ended.
  SetTimer(IDT_FONT_LIST, 1000);
  // Besides refreshing the toolbar, this timer is what starts the first load of the body while
  // m_loadPending is set.
  SetTimer(IDT_EDITOR_STATE, 200);
  if (!CreateToolbar()) return FALSE;
  Layout();

  m_editor.SetUnavailableText(
      L"The HTML editor cannot be shown: no web engine could be started on this system. The message's HTML can "
      L"still be written and changed as code: choose TextView on the toolbar.");
  // A new view first loads a blank page of its own; the body follows once that has ended (OnTimer), so that the
  // blank page's end cannot pass for the body's.
  m_loadPending = m_editor.HasEngine() != FALSE;
  // Without an engine there is no blank page to wait for. Clearing the pending state also keeps
  // OnTimer from starting the load a second time.
  if (!m_loadPending) LoadBody();
  m_editor.SetDesignMode(!m_bReadOnly);
  m_editSource.SetReadOnly(m_bReadOnly);
  m_toolbar.SetState(ID_HTML_VIEW, TBSTATE_CHECKED | TBSTATE_ENABLED);
  return TRUE;
}

// Adds the buttons first, then creates the combos and pickers as children of the toolbar with
// provisional positions. Layout moves them over their separators. False means that the toolbar or
// one of these controls could not be created.
BOOL CDlgComposeHtml::CreateToolbar() {
  const DWORD style = WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_LIST | TBSTYLE_TOOLTIPS | TBSTYLE_WRAPABLE |
                      CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER;
  if (!m_toolbar.Create(style, CRect(0, 0, 100, 30), this, AFX_IDW_TOOLBAR)) return FALSE;
  // With the list style, this extended style shows text only beside buttons that carry
  // BTNS_SHOWTEXT.
  m_toolbar.SendMessage(TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_MIXEDBUTTONS);
  m_toolbarImages.Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 20);
  m_toolbar.SetImageList(&m_toolbarImages);
  for (const auto& entry : kEntries) {
    TBBUTTON button{};
    button.idCommand = static_cast<int>(entry.id);
    button.fsState = TBSTATE_ENABLED;
    if (entry.id == 0 || entry.placeholder_width) {
      // A separator as wide as the control that covers it.
      button.fsStyle = BTNS_SEP;
      // For a separator the toolbar reads iBitmap as a width in pixels, not as an image index: the
      // font face entry reserves 136 pixels.
      button.iBitmap = entry.placeholder_width;
    } else {
      button.fsStyle = BTNS_BUTTON | BTNS_AUTOSIZE | BTNS_SHOWTEXT;
      const HICON icon = entry.icon_key ? torvane::LoadProgramIcon(entry.icon_key, 16) : nullptr;
      button.iBitmap = icon ? m_toolbarImages.Add(icon) : I_IMAGENONE;
      // The image list keeps its own copy of the picture, so the icon is released here; a missing
      // icon leaves a button with text only.
      if (icon) ::DestroyIcon(icon);
      button.iString = reinterpret_cast<INT_PTR>(entry.text);
    }
    m_toolbar.AddButtons(1, &button);
  }

  const DWORD face_style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_SORT |
                           CBS_HASSTRINGS | CBS_AUTOHSCROLL;
  // The height of a drop-down combo includes its opened list, hence 300 for a control that is one
  // row high when closed.
  if (!m_comboFace.Create(face_style, CRect(0, 0, 136, 300), &m_toolbar, IDC_HTML_FONTFACE)) return FALSE;
  m_comboFace.AddStandardFonts();
  if (!m_comboSize.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_AUTOHSCROLL | WS_VSCROLL,
                          CRect(0, 0, 40, 160), &m_toolbar, IDC_HTML_FONTSIZE))
    return FALSE;
  LOGFONTW size_font{};
  size_font.lfHeight = 12;
  size_font.lfWeight = FW_NORMAL;
  size_font.lfCharSet = DEFAULT_CHARSET;
  size_font.lfOutPrecision = OUT_STRING_PRECIS;
  size_font.lfClipPrecision = CLIP_CHARACTER_PRECIS;
  size_font.lfQuality = DEFAULT_QUALITY;
  size_font.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  lstrcpynW(size_font.lfFaceName, L"宋体", LF_FACESIZE);
  m_fontSize.CreateFontIndirect(&size_font);
  m_comboSize.SetFont(m_fontSize);
  m_comboSize.FillSizes();
  const HFONT stock = static_cast<HFONT>(::GetStockObject(ANSI_VAR_FONT));
  // The font picker shares the size combo's id; the page tells them apart by the picker's own id in lParam.
  if (!m_pickerFont.Create(L"A", WS_CHILD | WS_VISIBLE, CRect(0, 0, 33, 22), &m_toolbar, IDC_HTML_FONTSIZE))
    return FALSE;
  if (!m_pickerHighlight.Create(L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 33, 22), &m_toolbar, IDC_HTML_HIGHLIGHT))
    return FALSE;
  for (CColourPicker* picker : {&m_pickerFont, &m_pickerHighlight}) {
    picker->SetDefaultText(L"Automatic");
    picker->SetCustomText(L"More color...");
    picker->m_nSelectionMode = 1;
    picker->m_crColourBk = RGB(255, 255, 255);
    picker->SetFont(stock);
  }
  m_pickerHighlight.SetColour(RGB(255, 255, 255));
  m_pickerFont.Invalidate();
  return TRUE;
}

// Sizes the toolbar to its visible rows, puts the combos and pickers over their separators, and
// gives the rest to the two body views. It must run again whenever the width changes or entries
// are hidden, as both can change the number of rows.
void CDlgComposeHtml::Layout() {
  // A size message can arrive while the dialog is still being created, before there is a toolbar
  // to lay out.
  if (!m_toolbar.GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  // The toolbar wraps its entries into as many rows as the page's width needs.
  m_toolbar.MoveWindow(0, 0, client.Width(), 200, FALSE);
  m_toolbar.SendMessage(TB_AUTOSIZE);
  int bottom = 0;
  for (int i = 0; i < m_toolbar.GetButtonCount(); ++i) {
    TBBUTTON button{};
    m_toolbar.GetButton(i, &button);
    // Hidden buttons take no room and must not count. With visible rows ending at 24 and 48,
    // bottom is 48 and the bar becomes 50 high.
    if (button.fsState & TBSTATE_HIDDEN) continue;
    CRect item;
    if (m_toolbar.GetItemRect(i, &item)) bottom = std::max(bottom, static_cast<int>(item.bottom));
  }
  const int bar_height = bottom + 2;
  m_toolbar.MoveWindow(0, 0, client.Width(), bar_height);

  // The four numbers are insets from the separator's rectangle, with bottom_extra added to the
  // height. For a size separator at left 100, top 0, 40 wide and 22 high, the values 2, 1, -2, 160
  // give position 102, 1, width 36 and height 181, most of it the opened list. The rectangle is in
  // toolbar coordinates, which suit the controls as they are the toolbar's children.
  auto place = [this](UINT id, CWnd& control, int left, int top, int right, int bottom_extra) {
    CRect item;
    // The toolbar gives no rectangle for a hidden button, so in the source view the covered
    // controls stay where they were.
    if (!control.GetSafeHwnd() || !m_toolbar.GetItemRect(m_toolbar.CommandToIndex(id), &item)) return;
    control.MoveWindow(item.left + left, item.top + top, item.Width() - left + right,
                       item.Height() - top + bottom_extra);
  };
  place(ID_HTML_FONTFACE, m_comboFace, 1, 1, 0, 300);
  place(ID_HTML_FONTSIZE, m_comboSize, 2, 1, -2, 160);
  place(ID_HTML_FORECOLOR, m_pickerFont, 2, 1, -2, 0);
  place(ID_HTML_HIGHLIGHT, m_pickerHighlight, 2, 1, -2, 0);

  // Both views get the same rectangle, hidden or not, so switching between them needs no move of
  // its own.
  const CRect body(0, bar_height, client.right, client.bottom);
  if (m_editor.GetSafeHwnd()) m_editor.MoveWindow(body);
  if (m_editSource.GetSafeHwnd()) m_editSource.MoveWindow(body);
}

void CDlgComposeHtml::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  Layout();
}

BOOL CDlgComposeHtml::PreTranslateMessage(MSG* msg) {
  // Ctrl+S saves through the compose window, whichever control of the page has the keys.
  if (m_hAccel && msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) {
    // The shortcut's WM_COMMAND goes to the top-level window; the page itself is only the fallback
    // when no such window is found.
    const HWND owner = ::GetAncestor(m_hWnd, GA_ROOT);
    if (::TranslateAcceleratorW(owner ? owner : m_hWnd, m_hAccel, msg)) return TRUE;
  }
  return CDialog::PreTranslateMessage(msg);
}

BOOL CDlgComposeHtml::OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result) {
  auto* header = reinterpret_cast<NMHDR*>(lparam);
  if (header->code == TTN_NEEDTEXTW || header->code == TTN_NEEDTEXTA) {
    UINT_PTR id = header->idFrom;
    if (id != 0) {
      auto* wide = reinterpret_cast<NMTTDISPINFOW*>(lparam);
      // With this flag idFrom holds a window handle instead of a command id, so the control's id
      // is fetched to look up its text.
      if (wide->uFlags & TTF_IDISHWND) id = static_cast<UINT_PTR>(::GetDlgCtrlID(reinterpret_cast<HWND>(id)));
      const WCHAR* tip = TooltipOf(static_cast<UINT>(id));
      if (header->code == TTN_NEEDTEXTW) {
        lstrcpynW(wide->szText, tip, static_cast<int>(std::size(wide->szText)));
      } else {
        auto* narrow = reinterpret_cast<NMTTDISPINFOA*>(lparam);
        ::WideCharToMultiByte(CP_ACP, 0, tip, -1, narrow->szText, static_cast<int>(std::size(narrow->szText)),
                              nullptr, nullptr);
        // A conversion that runs out of room leaves the buffer without an end mark, so the last
        // character is forced to zero.
        narrow->szText[std::size(narrow->szText) - 1] = '\0';
      }
      ::SetWindowPos(header->hwndFrom, HWND_TOP, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOMOVE);
      *result = 0;
      return TRUE;
    }
  }
  return CDialog::OnNotify(wparam, lparam, result);
}

void CDlgComposeHtml::OnFormatCommand(UINT id) {
  // The editor is hidden in the source view, and a command run on it there would change a document
  // that the source text will replace.
  if (m_bSourceView) return;
  const ToolbarEntry* entry = FindToolbarEntry(LOWORD(id));
  // Entries with command 0 have handlers of their own, so an id from the mapped range that names
  // one of them is ignored here.
  if (!entry || entry->command == 0) return;
  // Image and link open the editor's own dialogs, which need the command only to be known.
  const bool dialog = entry->command == IDM_IMAGE || entry->command == IDM_HYPERLINK;
  // Bold, for example, runs only when the engine reports it both supported and enabled at the
  // caret.
  const long required = dialog ? CHtmlEditCtrl2::kSupported : CHtmlEditCtrl2::kSupported | CHtmlEditCtrl2::kEnabled;
  m_editor.ExecCommand(required, entry->command);
}

void CDlgComposeHtml::OnFontFaceChange() {
  if (m_bSourceView) return;
  CString name;
  const int index = m_comboFace.GetCurSel();
  if (index >= 0)
    m_comboFace.GetLBText(index, name);
  else
    m_comboFace.GetWindowText(name);
  m_editor.ExecCommand(CHtmlEditCtrl2::kSupported | CHtmlEditCtrl2::kEnabled, IDM_FONTNAME, name);
  // The keys go back to the document so that typing continues there. It also lets
  // RefreshEditorState update the combo again, which it skips while the combo has the focus.
  m_editor.SetFocus();
}

void CDlgComposeHtml::OnFontSizeChange() {
  if (m_bSourceView) return;
  // The list shows points but the document takes HTML sizes: choosing 18 sends 5.
  m_editor.SetFontSize(static_cast<unsigned short>(HtmlSizeOfPoints(m_comboSize.GetSelectedSize())));
  m_editor.SetFocus();
}

LRESULT CDlgComposeHtml::OnColourPicked(WPARAM, LPARAM control_id) {
  if (m_bSourceView) return 0;
  // This id means the font colour here, because m_pickerFont was created with the size combo's id;
  // the combo's own changes arrive as CBN_SELCHANGE instead.
  if (control_id == IDC_HTML_FONTSIZE)
    m_editor.ExecCommandInt(IDM_FORECOLOR, static_cast<long>(m_pickerFont.GetColour()));
  else if (control_id == IDC_HTML_HIGHLIGHT)
    m_editor.ExecCommandInt(IDM_BACKCOLOR, static_cast<long>(m_pickerHighlight.GetColour()));
  m_editor.SetFocus();
  return 0;
}

void CDlgComposeHtml::OnSourceChange() {
  // Filling the edit from code raises the same notification as typing. The flag set around those
  // calls keeps a mere view switch from marking the body as changed.
  if (!m_settingSource) m_bodyChanged = true;
}

// Brings the toolbar in line with the formatting at the caret: toggling buttons first, then face,
// size and colours. A control that has the focus is skipped, so that a choice being made there is
// not overwritten.
void CDlgComposeHtml::RefreshEditorState() {
  if (m_bSourceView || !m_toolbar.GetSafeHwnd()) return;
  // Each question is a round trip to the engine: none while nobody sees the page or the document still loads.
  if (!IsWindowVisible() || m_editor.GetBusy()) return;
  const BOOL document = m_editor.AttachDocument();
  for (const auto& state : kStates) {
    // Without a document every toggling button is shown unchecked, but stays enabled.
    const bool on = document && m_editor.QueryCommandState(state.name);
    m_toolbar.SetState(state.id, on ? TBSTATE_CHECKED | TBSTATE_ENABLED : TBSTATE_ENABLED);
  }
  const HWND focus = ::GetFocus();
  // GetFocus gives null when the focus is outside this thread, so the combos and pickers then keep
  // what they show.
  if (!focus) return;
  if (focus != m_comboFace.GetSafeHwnd()) {
    CString name;
    // Selecting an entry from code sends no CBN_SELCHANGE, so showing the caret's face does not
    // apply it to the text again.
    if (SUCCEEDED(m_editor.GetFontName(name)) && !name.IsEmpty()) m_comboFace.SelectString(-1, name);
  }
  if (focus != m_comboSize.GetSafeHwnd()) {
    long size = 0;
    if (SUCCEEDED(m_editor.QueryCommandValue(CHtmlEditCtrl2::kSupported, IDM_FONTSIZE, &size)))
      m_comboSize.SelectSize(PointsOfHtmlSize(static_cast<int>(size)));
  }
  const long enabled = CHtmlEditCtrl2::kSupported | CHtmlEditCtrl2::kEnabled;
  const std::pair<CColourPicker*, long> pickers[] = {{&m_pickerFont, IDM_FORECOLOR},
                                                     {&m_pickerHighlight, IDM_BACKCOLOR}};
  for (const auto& [picker, command] : pickers) {
    if (focus == picker->GetSafeHwnd()) continue;
    // A failed query says nothing of the colour: left as it was, the picker neither shows nor applies a made-up black.
    long colour = 0;
    if (FAILED(m_editor.QueryCommandValue(enabled, command, &colour))) continue;
    // Repainted only when the colour changed: this runs five times a second.
    if (picker->GetColour() != static_cast<COLORREF>(colour)) picker->SetColour(static_cast<COLORREF>(colour));
  }
}

void CDlgComposeHtml::OnTimer(UINT_PTR id) {
  if (id == IDT_FONT_LIST) {
    // FontNameList is read only once the flag is 1, and the acquire order keeps those reads from
    // moving ahead of this check. Until then the timer tries again each second.
    if (FontsReady.load(std::memory_order_acquire) == 1) {
      for (const CString& name : FontNameList) {
        if (m_comboFace.FindString(-1, name) == CB_ERR) {
          const int index = m_comboFace.AddString(name);
          if (index >= 0) m_comboFace.SetItemData(index, 0);
        }
      }
      m_comboFace.Invalidate();
      // The names are merged once; after that the timer has no more work.
      KillTimer(IDT_FONT_LIST);
    } else {
      RefreshEditorState();
    }
  } else if (id == IDT_EDITOR_STATE) {
    if (m_loadPending && !m_editor.GetBusy()) {
      // From here GetBusy alone reports the loading. Leaving the flag set would navigate again on
      // a later tick and discard what was typed.
      m_loadPending = false;
      LoadBody();
    }
    RefreshEditorState();
  }
  CDialog::OnTimer(id);
}

void CDlgComposeHtml::LoadBody() {
  const bool there = !m_strHtmlPath.empty() && torvane::FileExists(m_strHtmlPath);
  // A path that is empty or names no file gives a blank document, so that the editor still has
  // something to show.
  m_editor.Navigate(there ? CString::FromUtf8(m_strHtmlPath) : CString(L"about:blank"));
}

void CDlgComposeHtml::SetFormattingShown(bool shown) {
  // The separators under the combos and pickers are hidden with the buttons, but the covering
  // controls are windows of their own and need the separate loop below.
  for (UINT id : kFormattingIds) m_toolbar.HideButton(id, !shown);
  const int show = shown ? SW_SHOW : SW_HIDE;
  for (CWnd* control : std::initializer_list<CWnd*>{&m_pickerFont, &m_pickerHighlight, &m_comboFace, &m_comboSize})
    control->ShowWindow(show);
  // Hiding or showing entries can change the number of rows, so the bar's height and the body's
  // area are worked out afresh.
  Layout();
}

// Covers both phases of the first load: waiting for the blank page to end, and the navigation to
// the body after it.
bool CDlgComposeHtml::IsBodyLoading() { return m_loadPending || m_editor.GetBusy(); }

// Returns the design view's HTML, from the document if it can be asked and otherwise from the
// working copy. The dirty flag is cleared only on the first path.
CString CDlgComposeHtml::CurrentEditorHtml(BOOL clear_dirty) {
  CString html;
  if (!IsBodyLoading() && SUCCEEDED(m_editor.GetDocumentHtml(html, clear_dirty))) return html;
  // No document to ask (no engine, or the body still loads): the working copy still holds the body as loaded.
  ReadHtmlWorkingCopy(m_strHtmlPath, &html);
  return html;
}

void CDlgComposeHtml::ShowSourceView() {
  if (m_bSourceView) return;
  // Leaving the design view clears the editor's dirty flag: what it says is kept first.
  if (!IsBodyLoading() && m_editor.IsDirty()) m_bodyChanged = true;
  m_bSourceView = 1;
  m_toolbar.SetState(ID_HTML_SOURCE, TBSTATE_CHECKED | TBSTATE_ENABLED);
  m_toolbar.SetState(ID_HTML_VIEW, TBSTATE_ENABLED);
  SetFormattingShown(false);
  m_editor.ShowWindow(SW_HIDE);
  m_editSource.ShowWindow(SW_SHOW);
  // Passing TRUE drops the editor's dirty flag, which is harmless only because m_bodyChanged took
  // it over above.
  const CString html = CurrentEditorHtml(TRUE);
  m_settingSource = true;
  m_editSource.SetText(html);
  m_settingSource = false;
  m_editSource.SetFocus();
  m_editSource.SetSel(0, 0);
}

void CDlgComposeHtml::ShowHtmlView() {
  if (!m_bSourceView) return;
  CString text;
  // A prompt in the empty edit is not part of the body; text then stays empty and an empty body is
  // written.
  if (!m_editSource.IsPromptShowing()) m_editSource.GetWindowText(text);
  // The design view shows the working copy: one that cannot be written would show the body without the source's
  // edits, so the source view stays. A read-only job's body is shown, never rewritten.
  if (!m_bReadOnly && !WriteHtmlWorkingCopy(m_strHtmlPath, text)) {
    m_toolbar.SetState(ID_HTML_SOURCE, TBSTATE_CHECKED | TBSTATE_ENABLED);
    m_toolbar.SetState(ID_HTML_VIEW, TBSTATE_ENABLED);
    MessageBox(L"The HTML view cannot be shown: the message's working copy cannot be written. "
               L"Your changes stay in the source view.",
               nullptr, MB_OK | MB_ICONERROR);
    m_editSource.SetFocus();
    return;
  }
  m_bSourceView = 0;
  m_toolbar.SetState(ID_HTML_VIEW, TBSTATE_CHECKED | TBSTATE_ENABLED);
  m_toolbar.SetState(ID_HTML_SOURCE, TBSTATE_ENABLED);
  for (UINT id : kFormattingIds) m_toolbar.SetState(id, TBSTATE_ENABLED);
  SetFormattingShown(true);
  // The navigation below takes the place of a first load still waiting; otherwise the next tick
  // would load the body once more. m_bodyChanged is left alone, so edits made in the source still
  // count as unsaved.
  m_loadPending = false;
  if (torvane::FileExists(m_strHtmlPath)) m_editor.Navigate(CString::FromUtf8(m_strHtmlPath));
  m_editor.ShowWindow(SW_SHOW);
  m_editSource.ShowWindow(SW_HIDE);
  m_editor.SetFocus();
}

// The editor is asked only when its document is the body; during loading, m_bodyChanged alone
// decides.
BOOL CDlgComposeHtml::IsModified() { return m_bodyChanged || (!IsBodyLoading() && m_editor.IsDirty()); }

void CDlgComposeHtml::ClearModified() {
  m_bodyChanged = false;
  CString ignored;
  // The HTML is read only for its side effect, the clearing of the editor's dirty flag.
  m_editor.GetDocumentHtml(ignored, TRUE);
}

// Writes the body from whichever view is shown. TRUE means that the working copy can be used,
// which for a read-only job holds without writing anything.
BOOL CDlgComposeHtml::SaveWorkingCopy() {
  if (m_bReadOnly) return TRUE;
  CString html;
  if (m_bSourceView) {
    if (!m_editSource.IsPromptShowing()) m_editSource.GetWindowText(html);
  } else if (IsBodyLoading() || FAILED(m_editor.GetDocumentHtml(html, TRUE))) {
    // Without the body's document nothing can have changed the body: the working copy stands as it is.
    return torvane::FileExists(m_strHtmlPath);
  }
  return WriteHtmlWorkingCopy(m_strHtmlPath, html);
}

void CDlgComposeHtml::InsertHtml(const CString& html) {
  if (m_bReadOnly) return;
  if (m_bSourceView) {
    // TRUE lets the user undo the insertion; it replaces the selection, or goes in at the caret
    // when nothing is selected.
    m_editSource.ReplaceSel(html, TRUE);
    m_editSource.SetFocus();
  } else {
    m_editor.PasteHtml(html);
    m_editor.SetFocus();
  }
}

void CDlgComposeHtml::InsertText(const CString& text) {
  // The design view takes markup, so plain text is escaped and a less-than sign stays visible
  // instead of opening a tag. The source view takes the text as it would be typed.
  InsertHtml(m_bSourceView ? text : CString::FromUtf8(torvane::EscapeHtml(text.ToUtf8())));
}

CString CDlgComposeHtml::BodyHtml(bool clear_modified) {
  CString html;
  if (m_bSourceView) {
    if (!m_editSource.IsPromptShowing()) m_editSource.GetWindowText(html);
  } else {
    // With clear_modified set, this also clears the editor's dirty flag, and the line below clears
    // m_bodyChanged; IsModified needs both cleared to answer no.
    html = CurrentEditorHtml(clear_modified);
  }
  if (clear_modified) m_bodyChanged = false;
  return html;
}

void CDlgComposeHtml::ReloadWorkingCopy() {
  m_bodyChanged = false;
  if (m_bSourceView) {
    CString html;
    ReadHtmlWorkingCopy(m_strHtmlPath, &html);
    // Without this guard the edit's change notification would set m_bodyChanged again, just after
    // it was cleared for the fresh copy.
    m_settingSource = true;
    m_editSource.SetText(html);
    m_settingSource = false;
  }
  m_loadPending = false;
  // The editor is navigated in the source view too, so the hidden design view follows the reloaded
  // file.
  LoadBody();
}

void CDlgComposeHtml::ClearBody(const CString& charset) {
  if (m_bReadOnly) return;
  const CString blank = CString::Formatted(
      L"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=%s\"></head><body></body></html>",
      charset.GetString());
  if (m_bSourceView) {
    // Only the edit changes here; the working copy receives the blank page when the body is saved
    // or the HTML view is shown.
    m_editSource.SetText(blank);
  } else if (WriteHtmlWorkingCopy(m_strHtmlPath, blank)) {
    m_loadPending = false;
    m_editor.Navigate(CString::FromUtf8(m_strHtmlPath));
  }
  // The body was replaced by code and not by typing, so the change is recorded here for
  // IsModified.
  m_bodyChanged = true;
}

void CDlgComposeHtml::ChangeCharset(const CString& charset) {
  // Counts as a change only if the document accepted the charset; in the source view nothing is
  // done, and the text keeps the charset it names.
  if (!m_bReadOnly && !m_bSourceView && SUCCEEDED(m_editor.SetDocumentCharset(charset))) m_bodyChanged = true;
}

void CDlgComposeHtml::EditCommand(EditAction action) {
  if (m_bSourceView) {
    // Indexed by the action itself, so this order must match the values of kEditCopy, kEditCut,
    // kEditPaste and kEditUndo.
    static constexpr UINT kMessages[] = {WM_COPY, WM_CUT, WM_PASTE, WM_UNDO};
    m_editSource.SendMessage(kMessages[action]);
    return;
  }
  switch (action) {
    case kEditCopy: m_editor.Copy(); break;
    case kEditCut: m_editor.Cut(); break;
    case kEditPaste: m_editor.Paste(); break;
    case kEditUndo: m_editor.Undo(); break;
  }
}

HWND CDlgComposeHtml::FocusControl() { return m_bSourceView ? m_editSource.m_hWnd : m_editor.m_hWnd; }

void CDlgComposeHtml::InsertHtmlCode() {
  CDlgHtmlPaste dialog(this);
  if (dialog.DoModal() != IDOK) return;
  // InsertHtml picks the current view and does nothing for a read-only job.
  InsertHtml(dialog.m_strHtml);
}

void CDlgComposeHtml::EditBackground() {
  CString image, colour_text;
  m_editor.GetBodyBackground(image);
  m_editor.GetBodyBgColor(colour_text);
  CDlgHtmBackground dialog(this);
  // The document gives the colour as text, the dialog works with a colour value, and the document
  // takes a number back, hence a conversion in each direction. Cancelling leaves the body
  // untouched.
  dialog.m_crColour = BodyColourFromText(colour_text);
  dialog.m_strImage = image;
  if (dialog.DoModal() != IDOK) return;
  m_editor.SetBodyBgColor(BodyColourNumber(dialog.m_crColour));
  m_editor.SetBodyBackground(dialog.m_strImage);
}

void CDlgComposeHtml::OnDestroy() {
  KillTimer(IDT_FONT_LIST);
  KillTimer(IDT_EDITOR_STATE);
  if (m_hAccel) ::DestroyAcceleratorTable(m_hAccel);
  // PreTranslateMessage tests this handle, so clearing it keeps a late key message from using the
  // destroyed table.
  m_hAccel = nullptr;
  CDialog::OnDestroy();
}
