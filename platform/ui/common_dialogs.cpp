/*
 * Prepares the structures for the system's file and colour dialogs, shows them and turns the file
 * result into paths. The file dialog's structure points into strings and a buffer owned by the
 * same object, so these must outlive each DoModal call. GetPathName takes the first result of
 * GetPathNames, which splits the buffer only for a multiple choice. Both dialogs find their owner
 * window when shown, not when constructed.
 */
#include "platform/ui/common_dialogs.h"

#include "platform/ui/win_app.h"
#include "platform/ui/wnd.h"
#include "platform/win32/wide_text.h"

#include <algorithm>

using platform::win32::ViewOf;

namespace {

// Room for a choice of many files: the dialog fails (FNERR_BUFFERTOOSMALL) rather than cut names.
constexpr size_t kMultipleChoiceUnits = 64 * 1024;

// The strings of a buffer of null-ended strings that ends in an empty one (or at size).
std::vector<std::u16string_view> NullSeparated(const WCHAR* buffer, size_t size) {
  // The views point into buffer and last no longer than it does. For "a", null, "bc", null, null
  // the result is "a" and "bc".
  std::vector<std::u16string_view> parts;
  const auto* text = reinterpret_cast<const char16_t*>(buffer);
  size_t at = 0;
  while (at < size && text[at] != 0) {
    size_t end = at;
    while (end < size && text[end] != 0) ++end;
    parts.emplace_back(text + at, end - at);
    at = end + 1;
  }
  return parts;
}

bool IsAbsolute(std::u16string_view path) {
  return (path.size() >= 2 && path[1] == u':') || (!path.empty() && (path[0] == u'\\' || path[0] == u'/'));
}

HWND OwnerWindow(CWnd* parent) {
  // The top-level ancestor is used because a dialog disables its owner while open, and a child
  // window cannot be an owner.
  if (parent && parent->m_hWnd) return ::GetAncestor(parent->m_hWnd, GA_ROOT);
  CWinApp* app = AfxGetApp();
  return app && app->m_pMainWnd ? app->m_pMainWnd->m_hWnd : nullptr;
}

}  // namespace

namespace ui {

std::u16string FileDialogFilter(const WCHAR* bar_separated) {
  std::u16string filter(ViewOf(bar_separated));
  if (filter.empty()) return filter;
  // For example, "Text|*.txt||" becomes "Text", null, "*.txt", null, null.
  std::replace(filter.begin(), filter.end(), u'|', u'\0');
  // Two nulls end the list, whether the text ended in "||", "|" or neither.
  while (!filter.empty() && filter.back() == u'\0') filter.pop_back();
  filter.append(2, u'\0');
  return filter;
}

std::vector<CString> FileDialogPaths(const WCHAR* buffer, size_t size) {
  const std::vector<std::u16string_view> parts = NullSeparated(buffer, size);
  std::vector<CString> paths;
  const auto add = [&paths](std::u16string_view path) {
    paths.emplace_back(reinterpret_cast<const WCHAR*>(path.data()), static_cast<int>(path.size()));
  };
  // A single string is already a full path, even when multiple choice was allowed.
  if (parts.size() == 1) add(parts[0]);
  if (parts.size() < 2) return paths;
  std::u16string folder(parts[0]);
  // A drive root such as "C:\" already ends in a backslash; "C:\d" gets one, so "a.txt" becomes
  // "C:\d\a.txt".
  if (!folder.empty() && folder.back() != u'\\') folder += u'\\';
  for (size_t i = 1; i < parts.size(); ++i) add(IsAbsolute(parts[i]) ? parts[i] : folder + std::u16string(parts[i]));
  return paths;
}

}  // namespace ui

CFileDialog::CFileDialog(BOOL open_dialog, const WCHAR* default_ext, const WCHAR* file_name, DWORD flags,
                         const WCHAR* filter, CWnd* parent)
    : m_bOpenFileDialog(open_dialog),
      filter_(ui::FileDialogFilter(filter)),
      default_ext_(ViewOf(default_ext)),
      parent_(parent) {
  m_ofn.lStructSize = sizeof m_ofn;
  m_ofn.hInstance = AfxGetInstanceHandle();
  m_ofn.Flags = flags | OFN_EXPLORER;
  // Borrowed pointer: changing filter_ after this could leave the structure with a stale address.
  m_ofn.lpstrFilter = filter_.empty() ? nullptr : reinterpret_cast<const WCHAR*>(filter_.c_str());
  m_ofn.nFilterIndex = filter_.empty() ? 0 : 1;
  m_ofn.lpstrDefExt = default_ext ? reinterpret_cast<const WCHAR*>(default_ext_.c_str()) : nullptr;
  SizeFileBuffer((flags & OFN_ALLOWMULTISELECT) ? kMultipleChoiceUnits : MAX_PATH);
  if (file_name) lstrcpynW(file_buffer_.data(), file_name, static_cast<int>(file_buffer_.size()));
}

void CFileDialog::SizeFileBuffer(size_t units) {
  // The buffer only grows. Resizing may move it but keeps its contents, so the proposed file name
  // survives and the pointer and size are set again together.
  if (file_buffer_.size() >= units) return;
  file_buffer_.resize(units, 0);
  m_ofn.lpstrFile = file_buffer_.data();
  m_ofn.nMaxFile = static_cast<DWORD>(file_buffer_.size());
}

INT_PTR CFileDialog::DoModal() {
  // Multiple choice may have been asked for after construction; a caller's own buffer is left alone.
  if (m_ofn.lpstrFile == file_buffer_.data() && (m_ofn.Flags & OFN_ALLOWMULTISELECT)) {
    SizeFileBuffer(kMultipleChoiceUnits);
  }
  m_ofn.hwndOwner = OwnerWindow(parent_);
  const BOOL chosen = m_bOpenFileDialog ? GetOpenFileNameW(&m_ofn) : GetSaveFileNameW(&m_ofn);
  return chosen ? IDOK : IDCANCEL;
}

std::vector<CString> CFileDialog::GetPathNames() const {
  if (!m_ofn.lpstrFile || !m_ofn.lpstrFile[0]) return {};
  // Without multiple choice the buffer holds one path, so there is no list to split.
  if (!(m_ofn.Flags & OFN_ALLOWMULTISELECT)) return {CString(m_ofn.lpstrFile)};
  return ui::FileDialogPaths(m_ofn.lpstrFile, m_ofn.nMaxFile);
}

CString CFileDialog::GetPathName() const {
  const std::vector<CString> paths = GetPathNames();
  return paths.empty() ? CString() : paths.front();
}

CColorDialog::CColorDialog(COLORREF initial, DWORD flags, CWnd* parent) : parent_(parent) {
  custom_colors_.fill(RGB(255, 255, 255));
  m_cc.lStructSize = sizeof m_cc;
  m_cc.Flags = flags;
  // The dialog writes the user's custom colours back into this array, so they are kept between
  // DoModal calls on the same object.
  m_cc.lpCustColors = custom_colors_.data();
  SetCurrentColor(initial);
}

void CColorDialog::SetCurrentColor(COLORREF color) {
  m_cc.rgbResult = color;
  // Without this flag the dialog ignores rgbResult as its starting colour.
  m_cc.Flags |= CC_RGBINIT;
}

INT_PTR CColorDialog::DoModal() {
  m_cc.hwndOwner = OwnerWindow(parent_);
  return ChooseColorW(&m_cc) ? IDOK : IDCANCEL;
}
