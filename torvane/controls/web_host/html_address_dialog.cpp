/*
 * Asks for an address in a modal dialog. AskHtmlAddress writes the template and hands a
 * DialogState to AddressDialogProc, which keeps the pointer in DWLP_USER and stores the trimmed
 * text through it on OK. The dialog works on a local copy, so the caller's address changes only on
 * success.
 */
#include "torvane/controls/web_host/html_address_dialog.h"

#include <cstring>
#include <vector>

namespace {

constexpr WORD kAddressEdit = 1001;

// A dialog template built in memory: the control is a library of its own, with no resource script.
class TemplateWriter {
 public:
  void Word(WORD value) { words_.push_back(value); }
  void Dword(DWORD value) {
    Word(LOWORD(value));
    Word(HIWORD(value));
  }
  void Text(const WCHAR* text) {
    // The loop writes the closing zero too, so "OK" takes three words.
    do Word(*text); while (*text++);
  }
  void Align() {
    // Each item of a template must start on a four-byte boundary: after 5 words one zero is added
    // and the item starts at byte 12.
    if (words_.size() % 2) Word(0);
  }
  void Item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD class_atom, const WCHAR* text) {
    Align();
    Dword(style | WS_CHILD | WS_VISIBLE);
    Dword(0);
    for (short value : {x, y, cx, cy}) Word(static_cast<WORD>(value));
    Word(id);
    // 0xFFFF announces that the class follows as an atom, not as a name.
    Word(0xFFFF);
    Word(class_atom);
    Text(text);
    // No creation data follows the item.
    Word(0);
  }
  const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

 private:
  std::vector<WORD> words_;
};

struct DialogState {
  bool image;
  CString* address;
};

INT_PTR CALLBACK AddressDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* state = reinterpret_cast<DialogState*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrW(dialog, DWLP_USER, lparam);
      state = reinterpret_cast<DialogState*>(lparam);
      SetWindowTextW(dialog, state->image ? L"Insert Image" : L"Insert Hyperlink");
      SetDlgItemTextW(dialog, kAddressEdit, *state->address);
      SendDlgItemMessageW(dialog, kAddressEdit, EM_SETSEL, 0, -1);
      SetFocus(GetDlgItem(dialog, kAddressEdit));
      // FALSE keeps the dialog manager from moving the focus that was just set.
      return FALSE;
    }
    case WM_COMMAND:
      if (LOWORD(wparam) == IDOK) {
        HWND edit = GetDlgItem(dialog, kAddressEdit);
        CString text;
        int length = GetWindowTextLengthW(edit);
        GetWindowTextW(edit, text.GetBuffer(length + 1), length + 1);
        text.ReleaseBuffer();
        *state->address = text.Trim();
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (LOWORD(wparam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      break;
  }
  return FALSE;
}

}  // namespace

bool AskHtmlAddress(HWND owner, bool image, CString& address) {
  TemplateWriter writer;
  writer.Dword(DS_SETFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU);
  writer.Dword(0);
  // The number of items; it must match the Item calls below.
  writer.Word(4);
  for (short value : {0, 0, 250, 49}) writer.Word(static_cast<WORD>(value));
  writer.Word(0);  // no menu
  writer.Word(0);  // the standard class
  writer.Text(L"");
  // DS_SETFONT requires the point size and the face name right after the title.
  writer.Word(8);
  writer.Text(L"MS Shell Dlg");
  writer.Item(SS_LEFT, 7, 10, 40, 8, 0xFFFF, 0x0082, image ? L"&Picture:" : L"&Address:");
  writer.Item(WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 50, 7, 193, 14, kAddressEdit, 0x0081, L"");
  writer.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, 139, 28, 50, 14, IDOK, 0x0080, L"OK");
  writer.Item(BS_PUSHBUTTON | WS_TABSTOP, 193, 28, 50, 14, IDCANCEL, 0x0080, L"Cancel");
  // A new link starts with the prefix selected, ready to be typed over or completed.
  CString text = address.IsEmpty() && !image ? CString(L"http://") : address;
  DialogState state{image, &text};
  INT_PTR result = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), writer.Get(), owner, AddressDialogProc,
                                           reinterpret_cast<LPARAM>(&state));
  // A prefix left as it was counts as no address, like an empty text. A dialog that could not be
  // created also ends here, as its result is not IDOK.
  if (result != IDOK || text.IsEmpty() || (!image && text == L"http://")) return false;
  address = text;
  return true;
}
