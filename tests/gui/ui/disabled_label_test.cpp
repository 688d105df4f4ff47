// Disabled check boxes and radio buttons of a dialog show their whole label, where the system alone cuts its end off
// (in a face it draws wider greyed than it measures), and still their box.
#include "tests/gui/support/golden_image.h"
#include "tests/gui/ui/test_dialogs.h"

#include "platform/ui/dialog.h"
#include "platform/ui/gdi.h"

#include <cstdlib>

namespace {

using gui_test::Image;

constexpr int kBox = 13;  // the check box or radio circle, at 96 dpi

// The columns from..to (inclusive) that hold ink: a pixel far from the background colour.
struct Span {
  int from = -1, to = -1;
  int Width() const { return from < 0 ? 0 : to - from + 1; }
};

bool Ink(std::uint32_t pixel, std::uint32_t background) {
  for (int shift : {0, 8, 16}) {
    if (std::abs(static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((background >> shift) & 0xFF)) > 48) {
      return true;
    }
  }
  return false;
}

Span InkColumns(const Image& image, const RECT& area, std::uint32_t background) {
  Span span;
  for (int x = area.left; x < area.right; ++x) {
    for (int y = area.top; y < area.bottom; ++y) {
      if (!Ink(image.At(x, y), background)) continue;
      if (span.from < 0) span.from = x;
      span.to = x;
      break;
    }
  }
  return span;
}

// The label greyed as the system greys text, with all the room it needs.
Span WholeGreyedLabel(HWND button) {
  const CString text = WindowText(button);
  const Image drawn = gui_test::DrawOnWhite(400, 30, [&](HDC dc) {
    const ScopedSelection font(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(button, WM_GETFONT, 0, 0)));
    ::DrawStateW(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(text.GetString()), text.GetLength(), 0, 0, 400, 30,
                 DST_TEXT | DSS_DISABLED);
  });
  return InkColumns(drawn, RECT{0, 0, 400, 30}, 0xFFFFFF);
}

TEST(DisabledLabel, ADisabledCheckBoxOrRadioButtonShowsItsWholeLabel) {
  CDialog dialog;
  ASSERT_TRUE(dialog.Create(IDD_DISABLED_LABELS, nullptr));
  dialog.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
  const int ids[] = {IDC_LABEL_CHECK, IDC_LABEL_RADIO, IDC_LABEL_THREE_STATE, IDC_LABEL_LEFT_TEXT};
  // The wizards' face, whose letters the system draws wider greyed than it measures them.
  LOGFONTW look{};
  look.lfHeight = 14;
  look.lfWeight = FW_NORMAL;
  ::lstrcpyW(look.lfFaceName, L"Microsoft Sans Serif");
  CFont font;
  ASSERT_TRUE(font.CreateFontIndirect(&look));
  for (int id : ids) dialog.GetDlgItem(id)->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font.m_hObject), TRUE);
  dialog.CheckDlgButton(IDC_LABEL_CHECK, BST_CHECKED);
  ::SetFocus(nullptr);  // no focus rectangle around the first label
  const Image enabled = gui_test::PaintWindow(dialog.m_hWnd);
  for (int id : ids) dialog.GetDlgItem(id)->EnableWindow(FALSE);
  const Image disabled = gui_test::PaintWindow(dialog.m_hWnd);

  for (int id : ids) {
    HWND button = ::GetDlgItem(dialog.m_hWnd, id);
    CRect area;
    ::GetWindowRect(button, &area);
    ::MapWindowPoints(nullptr, dialog.m_hWnd, reinterpret_cast<POINT*>(&area), 2);
    const bool box_right = id == IDC_LABEL_LEFT_TEXT;
    CRect box = area, label = area;
    if (box_right) {
      box.left = area.right - kBox;
      label.right = box.left - 2;
    } else {
      box.right = area.left + kBox;
      label.left = box.right + 2;
    }
    const std::uint32_t background = enabled.At(area.right - 1, area.top);
    const Span enabled_text = InkColumns(enabled, label, background);
    const Span disabled_text = InkColumns(disabled, label, background);
    const Span whole = WholeGreyedLabel(button);
    SCOPED_TRACE(id);
    ASSERT_GT(enabled_text.Width(), 100);
    EXPECT_GT(InkColumns(disabled, box, background).Width(), kBox / 2) << "the box is drawn";
    EXPECT_NEAR(disabled_text.from, enabled_text.from, 1) << "the label starts where it does when enabled";
    EXPECT_EQ(disabled_text.Width(), whole.Width()) << "the greyed label is whole";
  }
  dialog.DestroyWindow();
}

}  // namespace
