// CDlgCompose: opening, the pages and their tabs, the format and the layout.
#include "torvane/compose/compose_dlg.h"

#include "platform/ui/data_exchange.h"
#include "platform/ui/menu.h"
#include "torvane/controls/control_support.h"
#include "torvane/controls/menus/menu_items.h"
#include "torvane/controls/program_icons.h"
#include "torvane/core/program/paths.h"
#include "torvane/core/store/account_file.h"
#include "torvane/core/store/ini_access.h"
#include "torvane/core/store/job_file.h"
#include "torvane/core/store/record_names.h"
#include "torvane/core/store/recipients_list_file.h"
#include "torvane/resource/resource.h"

namespace torvane::compose {
namespace {

// CreateComposePages adds these one at a time and has the tab control recalculate its layout after
// each.
constexpr DWORD kTabStyles[] = {0x4, 0x1, 0x100};
// Indexed by ComposePage, so the order here must follow that enum: kTabNames[kPageJob] is entry 3,
// "Job Property".
const WCHAR* const kTabNames[] = {L"HTML Message", L"TEXT Message", L"Mail Settings", L"Job Property",
                                  L"Mailing Test"};

}  // namespace

// Only the page objects are made here; their windows are created in OnInitDialog, once the dialog
// has a window to be their parent.
CDlgCompose::CDlgCompose(CWnd* parent)
    : CDialog(IDD_COMPOSE, parent), m_pageHtml(MakeHtmlBodyPage()), m_pageTest(MakeTestPage()) {}

CDlgCompose::~CDlgCompose() {
  // Still null when the dialog was never opened, since OnInitDialog loads the table.
  if (accelerators_) ::DestroyAcceleratorTable(accelerators_);
}

// Both edit entries are ranges because OnEditCommand needs the command id to tell which one was
// chosen. The ids from ID_COMPOSE_CUT to ID_COMPOSE_PASTE must stay together in the resource
// header, as every id between them is routed there too.
BEGIN_MESSAGE_MAP(CDlgCompose, CDialog)
  ON_COMMAND(ID_JOB_SEND, OnSend)
  ON_COMMAND(ID_COMPOSE_CLEAR, OnClear)
  ON_COMMAND_RANGE(ID_COMPOSE_CUT, ID_COMPOSE_PASTE, OnEditCommand)
  ON_COMMAND_RANGE(ID_COMPOSE_UNDO, ID_COMPOSE_UNDO, OnEditCommand)
  ON_COMMAND(ID_COMPOSE_ATTACH, OnAttach)
  ON_COMMAND(ID_COMPOSE_PREVIEW, OnPreview)
  ON_COMMAND(ID_COMPOSE_EXCLUDE, OnExclude)
  ON_COMMAND(ID_COMPOSE_SAVE, OnSave)
  ON_COMMAND(ID_COMPOSE_CLOSE, OnCloseCommand)
  ON_COMMAND(ID_COMPOSE_IMPORT, OnImport)
  ON_WM_CLOSE()
  ON_WM_SETCURSOR()
  ON_WM_SIZE()
  ON_CBN_SELCHANGE(IDC_COMPOSE_FORMAT, OnFormatChanged)
  ON_CBN_SELCHANGE(IDC_COMPOSE_CHARSET, OnCharsetChanged)
  ON_CBN_SELCHANGE(IDC_COMPOSE_FROM, OnFromChanged)
  ON_CBN_SELCHANGE(IDC_COMPOSE_TO, OnToChanged)
  ON_BN_CLICKED(IDC_COMPOSE_EDIT_ACCOUNT, OnEditAccount)
  ON_BN_CLICKED(IDC_COMPOSE_EDIT_LIST, OnEditList)
  ON_BN_CLICKED(IDC_COMPOSE_MERGE_FIELDS, InsertMergeField)
  ON_NOTIFY(TabNotifySelChanged, IDC_COMPOSE_TABS, OnTabChanged)
  ON_MESSAGE(kRefreshAutoFromMessage, OnRefreshAutoFrom)
  ON_WM_MEASUREITEM()
  ON_WM_DRAWITEM()
  ON_WM_MENUCHAR()
  ON_WM_INITMENUPOPUP()
END_MESSAGE_MAP()

void CDlgCompose::DoDataExchange(CDataExchange* dx) {
  // The same list serves both directions: UpdateData(TRUE) fills the members from the controls and
  // UpdateData(FALSE) the reverse. The combo boxes exchange row indexes, not texts, so their rows
  // must match what the members count.
  DDX_Control(dx, IDC_COMPOSE_TABS, m_tabs);
  DDX_CBIndex(dx, IDC_COMPOSE_FORMAT, m_nFormat);
  DDX_Text(dx, IDC_COMPOSE_SUBJECT, m_strSubject);
  DDX_Control(dx, IDC_COMPOSE_SUBJECT, m_editSubject);
  DDX_CBIndex(dx, IDC_COMPOSE_CHARSET, m_nCharset);
  DDX_CBIndex(dx, IDC_COMPOSE_FROM, m_nAccount);
  DDX_CBIndex(dx, IDC_COMPOSE_TO, m_nList);
  DDX_Control(dx, IDC_COMPOSE_MERGE_FIELDS, m_btnMergeFields);
  DDX_Control(dx, IDC_COMPOSE_EDIT_ACCOUNT, m_btnEditAccount);
  DDX_Control(dx, IDC_COMPOSE_EDIT_LIST, m_btnEditList);
  DDX_Check(dx, IDC_COMPOSE_PRIORITY, m_nHighPriority);
}

// Runs before any control is filled: it sets up context_ and the members that the first
// UpdateData(FALSE) shows, and hands both records back for the choosers and the charset list.
void CDlgCompose::LoadComposeJob(JobRecord& job, JobMessageRecord& message) {
  context_.job_no = m_nJobNo;
  context_.files = ComposeFilesOf(m_nJobNo);
  // Gives the pages the message as it stands in the window, without saving it. The stored records
  // are loaded first and the window's values laid over them, so whatever the dialog does not set
  // keeps its stored value. The lambda holds this, so it must not be called after the dialog is
  // gone.
  context_.window_message = [this](JobRecord& shown_job, JobMessageRecord& shown_message) {
    // A control whose value is refused stops the exchange, and the caller gets false with its
    // records untouched.
    if (!UpdateData(TRUE) || !m_pageMore.UpdateData(TRUE) || !m_pageJob.UpdateData(TRUE)) return false;
    LoadJob(m_nJobNo, &shown_job);
    LoadJobMessage(m_nJobNo, &shown_message);
    GetJobFromDialog(shown_job);
    GetMessageFromDialog(shown_message);
    return true;
  };
  LoadJob(m_nJobNo, &job);
  LoadJobMessage(m_nJobNo, &message);
  // Every status except composing locks the window, so sending, paused and finished jobs are all
  // read-only.
  m_nReadOnly = job.Status != kJobComposing ? 1 : 0;
  context_.read_only = m_nReadOnly != 0;
  m_strSubject = CString::FromUtf8(message.Subject);
  m_nFormat = message.MailType;
  // Kept apart from m_nFormat, which follows the combo box as the user changes it.
  stored_format_ = message.MailType;
  m_nHighPriority = message.HighPriority;
  // Must come before CreateComposePages, which hands these paths to the pages through context_.
  PrepareWorkingCopies(context_.files);
  SetWindowText(CString::Formatted(L"Compose Message (%s)", job.JobName));
}

// The order matters: the job is loaded, the controls are bound, the combo boxes get their rows,
// the pages are created, and only then are the values shown and the tabs reduced to the format.
// MarkSaved comes near the end so that nothing set while opening counts as a change.
BOOL CDlgCompose::OnInitDialog() {
  CDialog::OnInitDialog();
  SetProp(kMenuXPProperty, reinterpret_cast<HANDLE>(1));
  accelerators_ = ::LoadAcceleratorsW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_COMPOSE_ACCELERATOR));

  JobRecord job;
  JobMessageRecord message;
  LoadComposeJob(job, message);

  CreateLabelFont(m_fontLabel);
  // A control does not copy the font it is given, so m_fontLabel is a member and outlives the
  // labels.
  for (int label : {IDC_COMPOSE_FROM_LABEL, IDC_COMPOSE_TO_LABEL, IDC_COMPOSE_SUBJECT_LABEL}) {
    GetDlgItem(label)->SetFont(&m_fontLabel);
  }
  UpdateData(FALSE);  // binds the control objects
  m_editSubject.SetPromptText(L"");
  m_editSubject.SetReadOnly(context_.read_only);

  m_btnMergeFields.SetTextLayout(TRUE, TRUE, FALSE);
  m_btnMergeFields.m_bArrowMark = 1;
  for (CExtFooButton* button : {&m_btnEditAccount, &m_btnEditList}) {
    button->SetBitmap(IDB_ADD_MAILBOX, RGB(255, 255, 255));
    button->SetTextLayout(FALSE, TRUE, FALSE);
  }

  // Row numbers are the stored MailType values, because m_nFormat is both: 0 HTML only, 1 TEXT
  // only, 2 both. Reordering these texts would change the meaning of saved jobs.
  auto* format = static_cast<CComboBox*>(GetDlgItem(IDC_COMPOSE_FORMAT));
  for (const WCHAR* text : {L"Format = HTML only", L"Format = TEXT only", L"Format = HTML + TEXT"}) {
    format->AddString(text);
  }
  FillCharsets(message);
  FillChoosers(job);
  CreateComposePages();

  // The second pass is needed because a combo box cannot select a row it does not have yet; the
  // first ran while the lists were still empty.
  UpdateData(FALSE);
  // Remembered so that a creation the user cancels can put the choosers back on these rows.
  shown_account_ = m_nAccount;
  shown_list_ = m_nList;
  ShowFormatTabs();
  RefreshAutoFrom();
  ReloadTestRecipient();
  if (context_.read_only) {
    // The saved state cannot change: the choosers, format, charset, priority and merge fields take nothing.
    for (int id : {IDC_COMPOSE_FROM, IDC_COMPOSE_TO, IDC_COMPOSE_FORMAT, IDC_COMPOSE_CHARSET, IDC_COMPOSE_PRIORITY,
                   IDC_COMPOSE_MERGE_FIELDS, IDC_COMPOSE_EDIT_ACCOUNT, IDC_COMPOSE_EDIT_LIST}) {
      ::EnableWindow(::GetDlgItem(m_hWnd, id), FALSE);
    }
  }
  LayOutBars();
  MarkSaved();
  FocusCurrentPage();
  // FALSE tells the dialog manager that the focus is already set; TRUE would move it to the first
  // control.
  return FALSE;
}

// Shows the values of the Charset section and keeps their keys in m_charsetKeys at the same index,
// which is how OnCharsetChanged turns a row back into a charset.
void CDlgCompose::FillCharsets(const JobMessageRecord& message) {
  std::vector<std::string> keys, values;
  ReadIniSection(&keys, ProgramPath(".dbi"), "Charset", &values);
  auto* charset = static_cast<CComboBox*>(GetDlgItem(IDC_COMPOSE_CHARSET));
  // Row 0 stays chosen when the message's charset is not in the list.
  m_nCharset = 0;
  m_charsetKeys.clear();
  for (size_t i = 0; i < keys.size(); ++i) {
    charset->AddString(CString::FromUtf8(values[i]));
    m_charsetKeys.push_back(CString::FromUtf8(keys[i]));
    // The test for 0 stops a later duplicate from replacing a match past row 0: with the same key
    // at rows 2 and 5, row 2 stays chosen.
    if (m_charsetKeys.back().CompareNoCase(CString::FromUtf8(message.Charset)) == 0 && m_nCharset == 0) {
      m_nCharset = static_cast<int>(i);
    }
  }
}

// Each row carries its record's number as item data, so a choice is resolved by number and not by
// its text. A job whose list or account no longer exists falls to row 0.
void CDlgCompose::FillChoosers(const JobRecord& job) {
  auto* to = static_cast<CComboBox*>(GetDlgItem(IDC_COMPOSE_TO));
  std::vector<RecipientsListRecord> lists;
  ListRecipientsLists(&lists);
  m_nList = 0;
  for (const RecipientsListRecord& list : lists) {
    const int row = to->AddString(CString::Formatted(L"<Auto> { %s }", DescribeRecipientsList(list.RcptlistNo)));
    to->SetItemData(row, static_cast<DWORD_PTR>(list.RcptlistNo));
    if (list.RcptlistNo == job.RcptlistNo) m_nList = row;
  }
  // The creation row carries 0 in place of a list number. With no lists stored it is row 0 and
  // therefore the one selected.
  to->SetItemData(to->AddString(L"<Create New Recipients List...>"), 0);

  auto* from = static_cast<CComboBox*>(GetDlgItem(IDC_COMPOSE_FROM));
  std::vector<AccountRecord> accounts;
  ListAccounts(&accounts);
  m_nAccount = 0;
  for (const AccountRecord& account : accounts) {
    const int row = from->AddString(CString::Formatted(L"\"%s\" <%s> { %s }", account.SenderName,
                                                       account.EmailAddress, DescribeAccount(account.AccountNo)));
    from->SetItemData(row, static_cast<DWORD_PTR>(account.AccountNo));
    if (account.AccountNo == job.AccountNo) m_nAccount = row;
  }
  from->SetItemData(from->AddString(L"<Create New Mailing Account...>"), 0);
}

// Creates all five pages whatever the format, since a format change only adds or removes tabs. The
// anchors come last, when the pages are in place.
void CDlgCompose::CreateComposePages() {
  JobRecord job;
  LoadJob(m_nJobNo, &job);
  // Read-only alone does not tell a finished job from a paused or sending one, and the toolbar
  // offers Resend only for the finished one.
  const bool finished = job.Status == kJobFinished;

  CRect page_rect;
  GetDlgItem(IDC_COMPOSE_PAGE_FRAME)->GetWindowRect(&page_rect);
  // The frame's rectangle comes in screen coordinates, while MoveWindow on a child expects those
  // of the parent's client area.
  ScreenToClient(&page_rect);
  m_pageHtml->CreatePage(this, context_);
  m_pageText.CreatePage(this, context_);
  m_pageMore.CreatePage(this, context_);
  m_pageJob.CreatePage(this, context_, &m_hooks);
  m_pageTest->CreatePage(this, context_);
  for (int page = kPageHtml; page <= kPageTest; ++page) {
    if (CWnd* window = PageWindow(page); window && window->m_hWnd) window->MoveWindow(&page_rect);
  }

  for (DWORD style : kTabStyles) {
    m_tabs.ModifyStyle(0, style);
    m_tabs.RecalcLayout(0, -1);
    m_tabs.Invalidate();
  }
  // The page number goes in as item data too, because positions stop matching page numbers once
  // ShowFormatTabs removes a body's tab.
  for (int page = kPageHtml; page <= kPageTest; ++page) m_tabs.InsertItem(page, kTabNames[page], page);

  CreateToolbar(finished);

  anchoring_.Start(m_hWnd);
  anchoring_.AddControl(m_tabs.m_hWnd, AnchorTop | AnchorLeft | AnchorRight);
  anchoring_.AddControl(::GetDlgItem(m_hWnd, IDC_COMPOSE_TOOLBAR_LINE), AnchorTop | AnchorLeft | AnchorRight);
  for (int id : {IDC_COMPOSE_FROM, IDC_COMPOSE_TO, IDC_COMPOSE_SUBJECT}) {
    anchoring_.AddControl(::GetDlgItem(m_hWnd, id), AnchorTop | AnchorLeft | AnchorRight);
  }
  // Without a left anchor these keep their width and move with the right edge, while the choosers
  // and the subject stretch.
  for (int id : {IDC_COMPOSE_EDIT_ACCOUNT, IDC_COMPOSE_EDIT_LIST, IDC_COMPOSE_FORMAT, IDC_COMPOSE_CHARSET,
                 IDC_COMPOSE_PRIORITY, IDC_COMPOSE_MERGE_FIELDS}) {
    anchoring_.AddControl(::GetDlgItem(m_hWnd, id), AnchorTop | AnchorRight);
  }
  // Anchored on all four sides, the pages take up both the added width and the added height.
  for (int page = kPageHtml; page <= kPageTest; ++page) {
    if (CWnd* window = PageWindow(page); window && window->m_hWnd) {
      anchoring_.AddControl(window->m_hWnd, AnchorTop | AnchorLeft | AnchorRight | AnchorBottom);
    }
  }
}

// Images and buttons are counted differently: the toolbar numbers images over the real buttons
// only, but SetButtonText counts separators as well. Clear is thus button 2 with image 1.
void CDlgCompose::CreateToolbar(bool finished) {
  struct Button {
    UINT command;
    const char* key;
    const WCHAR* label;
  };
  const Button buttons[] = {
      {ID_JOB_SEND, "Send", finished ? L"Resend" : L"Send"},
      {ID_SEPARATOR, nullptr, nullptr},
      {ID_COMPOSE_CLEAR, "Clear", L"Clear"},
      {ID_COMPOSE_COPY, "Copy", L"Copy"},
      {ID_COMPOSE_CUT, "Cut", L"Cut"},
      {ID_COMPOSE_PASTE, "Paste", L"Paste"},
      {ID_SEPARATOR, nullptr, nullptr},
      {ID_COMPOSE_ATTACH, "Attach", L"Attach"},
      {ID_COMPOSE_PREVIEW, "Preview", L"Preview"},
      {ID_COMPOSE_EXCLUDE, "Exclude", L"Exclude"},
      {ID_SEPARATOR, nullptr, nullptr},
      {ID_COMPOSE_SAVE, "Save", L"Save"},
      {ID_COMPOSE_CLOSE, "Close", L"Close"},
  };
  m_toolbar.CreateEx(this, TBSTYLE_FLAT | TBSTYLE_TOOLTIPS, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP);
  toolbar_images_.Create(24, 24, ILC_COLOR32 | ILC_MASK, 11, 1);
  std::vector<UINT> ids;
  for (const Button& button : buttons) {
    ids.push_back(button.command);
    if (!button.key) continue;
    // The icon named by the program index file; a missing one leaves the button with its label only.
    HICON icon = LoadProgramIcon(button.key, 24);
    if (icon) {
      // The image list keeps its own copy, so the icon can be destroyed at once.
      toolbar_images_.Add(icon);
      ::DestroyIcon(icon);
    } else {
      // A blank image holds the place; without it every later button would show its neighbour's
      // icon.
      CBitmap blank;
      CClientDC screen(HWND_DESKTOP);
      blank.CreateCompatibleBitmap(&screen, 24, 24);
      toolbar_images_.Add(&blank, RGB(0, 0, 0));
    }
  }
  // The toolbar does not take ownership of the list, so toolbar_images_ is a member and not a
  // local.
  m_toolbar.GetToolBarCtrl().SetImageList(&toolbar_images_);
  m_toolbar.SetButtons(ids.data(), static_cast<int>(ids.size()));
  for (int i = 0; i < static_cast<int>(std::size(buttons)); ++i) {
    if (buttons[i].label) m_toolbar.SetButtonText(i, buttons[i].label);
  }
  // The button is larger than its 24 by 24 image to leave room for the label.
  m_toolbar.SetSizes(CSize(56, 46), CSize(24, 24));

  if (context_.read_only) {
    // A job that is not composing changes nothing: only Preview and Close (and Resend of a finished job) stay.
    for (UINT command : {ID_COMPOSE_CLEAR, ID_COMPOSE_COPY, ID_COMPOSE_PASTE, ID_COMPOSE_CUT, ID_COMPOSE_ATTACH,
                         ID_COMPOSE_SAVE, ID_COMPOSE_EXCLUDE}) {
      // SetState replaces the whole state, so the enabled flag goes as well and the button takes
      // no clicks.
      m_toolbar.GetToolBarCtrl().SetState(command, TBSTATE_INDETERMINATE);
    }
    if (!finished) m_toolbar.GetToolBarCtrl().SetState(ID_JOB_SEND, TBSTATE_INDETERMINATE);
  }
}

// A dialog, unlike a frame window, does not place its control bars itself, so this runs on opening
// and after each resize.
void CDlgCompose::LayOutBars() {
  RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 0);
}

void CDlgCompose::OnSize(UINT, int, int) {
  Default();
  // WM_SIZE can arrive while the dialog is still being created, before there are anchors to apply.
  if (!anchoring_.dialog) return;
  anchoring_.Reposition();
  m_tabs.Invalidate();
  LayOutBars();
}

// Null for a number outside the enum. A page object can exist before its window does, so callers
// check m_hWnd as well.
CWnd* CDlgCompose::PageWindow(int page) {
  switch (page) {
    case kPageHtml: return &m_pageHtml->PageWindow();
    case kPageText: return &m_pageText;
    case kPageMore: return &m_pageMore;
    case kPageJob: return &m_pageJob;
    case kPageTest: return &m_pageTest->PageWindow();
    default: return nullptr;
  }
}

// Goes by item data, not position: in a TEXT only message the first tab is position 0 but page 1.
int CDlgCompose::CurrentPage() const {
  const int tab = m_tabs.GetCurSel();
  return tab < 0 ? -1 : static_cast<int>(m_tabs.GetItemData(tab));
}

// Pages are hidden, not destroyed, so a body keeps its content while the format leaves it without
// a tab.
void CDlgCompose::ShowOnlyPage(int shown) {
  for (int page = kPageHtml; page <= kPageTest; ++page) {
    if (CWnd* window = PageWindow(page); window && window->m_hWnd) {
      window->ShowWindow(page == shown ? SW_SHOW : SW_HIDE);
    }
  }
  if (shown == kPageTest) LoadStaleTestRecipient();
}

// Brings the tabs in line with m_nFormat. Inserting or deleting shifts positions, so tabs are
// looked up again by page number before they are selected. A single-body format always switches to
// that body's page.
void CDlgCompose::ShowFormatTabs() {
  const int html_tab = m_tabs.FindItemByData(kPageHtml);
  const int text_tab = m_tabs.FindItemByData(kPageText);
  if (m_nFormat == kMailHtml) {
    if (text_tab >= 0) m_tabs.DeleteItem(text_tab);
    if (m_tabs.FindItemByData(kPageHtml) < 0) m_tabs.InsertItem(0, kTabNames[kPageHtml], kPageHtml);
    m_tabs.SetCurSel(m_tabs.FindItemByData(kPageHtml));
    ShowOnlyPage(kPageHtml);
  } else if (m_nFormat == kMailText) {
    if (html_tab >= 0) m_tabs.DeleteItem(html_tab);
    if (m_tabs.FindItemByData(kPageText) < 0) m_tabs.InsertItem(0, kTabNames[kPageText], kPageText);
    m_tabs.SetCurSel(m_tabs.FindItemByData(kPageText));
    ShowOnlyPage(kPageText);
  } else {
    // Coming from TEXT only, HTML goes in at 0 and pushes TEXT to 1, where the next lookup finds
    // it; coming from HTML only, TEXT goes in at 1. Either way the bodies precede the other tabs.
    if (html_tab < 0) m_tabs.InsertItem(0, kTabNames[kPageHtml], kPageHtml);
    if (m_tabs.FindItemByData(kPageText) < 0) m_tabs.InsertItem(1, kTabNames[kPageText], kPageText);
    // A window opened on both bodies has no page chosen yet: it shows the first, not an empty place.
    if (CurrentPage() < 0) m_tabs.SetCurSel(m_tabs.FindItemByData(kPageHtml));
    ShowOnlyPage(CurrentPage());
  }
  m_tabs.Invalidate();
  FocusCurrentPage();
}

// A page without a tab, such as the text body of an HTML only message, is not shown; the current
// page stays and gets the focus back.
void CDlgCompose::ShowComposePage(int page) {
  const int tab = m_tabs.FindItemByData(page);
  if (tab >= 0) {
    m_tabs.SetCurSel(tab);
    ShowOnlyPage(page);
  }
  FocusCurrentPage();
}

void CDlgCompose::FocusCurrentPage() {
  HWND target = nullptr;
  switch (CurrentPage()) {
    case kPageHtml: target = m_pageHtml->FocusControl(); break;
    case kPageText: target = m_pageText.m_editText.m_hWnd; break;
    case kPageMore: target = ::GetDlgItem(m_pageMore.m_hWnd, IDC_MORE_CC); break;
    case kPageJob: target = m_pageJob.m_editJobName.m_hWnd; break;
    case kPageTest: target = m_pageTest->FocusControl(); break;
    default: return;
  }
  // A page whose window or control was not created gives null, and the focus stays where it is.
  if (target) ::SetFocus(target);
}

void CDlgCompose::OnTabChanged(NMHDR*, LRESULT*) { ShowComposePage(CurrentPage()); }

void CDlgCompose::OnFormatChanged() {
  // ShowFormatTabs reads m_nFormat, so the new choice must be fetched first.
  if (UpdateData(TRUE)) ShowFormatTabs();
}

void CDlgCompose::OnCharsetChanged() {
  // A TEXT only message has no HTML body in use whose charset could change.
  if (!UpdateData(TRUE) || m_nFormat == kMailText) return;
  // The index is -1 when no row is selected, and the key list is empty when the Charset section
  // is.
  if (m_nCharset < 0 || m_nCharset >= static_cast<int>(m_charsetKeys.size())) return;
  m_pageHtml->ChangeCharset(m_charsetKeys[static_cast<size_t>(m_nCharset)]);
}

BOOL CDlgCompose::PreTranslateMessage(MSG* msg) {
  // A mouse press passes here before the button takes the focus, so GetFocus still names the field
  // the user was typing in, where the merge field is to go.
  if ((msg->message == WM_LBUTTONDOWN || msg->message == WM_KEYDOWN) &&
      msg->hwnd == ::GetDlgItem(m_hWnd, IDC_COMPOSE_MERGE_FIELDS)) {
    focus_before_menu_ = ::GetFocus();
  }
  // A modal dialog's message loop knows nothing of this table, so it is applied here, ahead of the
  // dialog's own key handling. The commands go to this window even when the focus is inside a
  // page.
  if (accelerators_ && msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST &&
      ::TranslateAcceleratorW(m_hWnd, accelerators_, msg)) {
    return TRUE;
  }
  return CDialog::PreTranslateMessage(msg);
}

void CDlgCompose::OnMeasureItem(int id, LPMEASUREITEMSTRUCT item) {
  // Items that the menu helper does not claim go to the base class; OnDrawItem divides them the
  // same way.
  if (!MeasureMenuItem(item)) CDialog::OnMeasureItem(id, item);
}

void CDlgCompose::OnDrawItem(int id, LPDRAWITEMSTRUCT item) {
  if (!DrawMenuItem(item, this)) CDialog::OnDrawItem(id, item);
}

void CDlgCompose::OnInitMenuPopup(CMenu* popup, UINT index, BOOL system_menu) {
  CDialog::OnInitMenuPopup(popup, index, system_menu);
  if (!system_menu && popup) PrepareMenu(this, popup->m_hMenu, FALSE);
}

LRESULT CDlgCompose::OnMenuChar(UINT ch, UINT flags, CMenu* menu) {
  // Windows cannot match a typed letter to owner-drawn items by itself and asks through this
  // message.
  if (menu && IsMenuOwnerDrawn(menu->m_hMenu)) return HandleMenuChar(menu->m_hMenu, ch, flags);
  return CDialog::OnMenuChar(ch, flags, menu);
}

}  // namespace torvane::compose
