// The font combos: the enumeration thread fills the face list (compared with what the system enumerates) and is
// joined before its list can go; every face is previewed in its own face; the size combo's sizes.
#include "torvane/controls/small/enum_fonts_runner.h"
#include "torvane/controls/small/font_preview_combo.h"
#include "torvane/controls/small/font_size_combo.h"

#include <set>
#include <vector>

#include "tests/gui/support/canvas.h"
#include "tests/gui/support/host_window.h"

namespace {

int CALLBACK CollectFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM list) {
  reinterpret_cast<std::vector<CString>*>(list)->emplace_back(font->lfFaceName);
  return 1;
}

// What the system enumerates for the window, one call per typeface as the thread does it.
std::vector<CString> EnumeratedFaces(HWND window) {
  std::vector<CString> faces;
  const HDC dc = ::GetDC(window);
  ::EnumFontsW(dc, nullptr, CollectFace, reinterpret_cast<LPARAM>(&faces));
  ::ReleaseDC(window, dc);
  return faces;
}

// The enumeration runs once per program, as in the program; every test below sees its result.
const std::vector<CString>& EnumeratedOnce(HWND window) {
  static bool done = false;
  if (!done) {
    {
      EnumFontsRunner runner;
      EXPECT_TRUE(runner.Start(window));
    }  // joined here
    EXPECT_EQ(FontsReady.load(std::memory_order_acquire), 1) << "the thread ended before its runner";
    done = true;
  }
  return FontNameList;
}

class FontCombo : public HostWindowTest {
 protected:
  void SetUp() override {
    HostWindowTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(faces.Create(
        WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_SORT | CBS_HASSTRINGS,
        CRect(0, 0, 200, 300), &host, 720));
    ASSERT_TRUE(
        sizes.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, CRect(210, 0, 260, 200), &host, 721));
  }
  // Draws item `index` of the face combo into a canvas and reads it back.
  gui_test::Image DrawFaceItem(int index, UINT state, int width = 180) {
    gui_test::Canvas canvas(width, 13, RGB(255, 255, 255));
    canvas.dc.SetBkColor(RGB(255, 255, 255));
    canvas.dc.SetTextColor(RGB(0, 0, 0));
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_COMBOBOX;
    item.itemID = static_cast<UINT>(index);
    item.itemState = state;
    item.hwndItem = faces;
    item.hDC = canvas.dc;
    item.rcItem = CRect(0, 0, width, 13);
    item.itemData = faces.GetItemData(index);
    faces.DrawItem(&item);
    return canvas.ToImage();
  }

  CFontPreviewCombo faces;
  CFontSizeCombo sizes;
};

TEST_F(FontCombo, TheThreadListsWhatTheSystemEnumeratesAndIsJoined) {
  const std::vector<CString>& listed = EnumeratedOnce(host);
  EXPECT_EQ(listed, EnumeratedFaces(host));
  EXPECT_FALSE(listed.empty()) << "the test prefix has Wine's fonts";
  EnumFontsRunner never_started;  // joining nothing is harmless
}

TEST_F(FontCombo, StandardFacesBeforeTheEnumerationEnds) {
  faces.AddStandardFonts();
  const std::vector<CString> expected = {L"Arial",  L"MS Comic Sans",   L"MS Sans Serif",
                                         L"Tahoma", L"Times New Roman", L"Vendena"};
  std::vector<CString> shown;
  for (int i = 0; i < faces.GetCount(); ++i) shown.push_back(faces.GetLBText(i));
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(faces.GetCurSel(), 0);
  for (int i = 0; i < faces.GetCount(); ++i) EXPECT_EQ(faces.GetItemHeight(i), 13) << i;
}

// Each enumerated face is drawn in that face: the item's text matches the name written in a 13-pixel font of the
// face at 22 pixels from the item's left, and the "TT" mark stands in front of it.
TEST_F(FontCombo, EveryFaceIsPreviewedInItsOwnFace) {
  const std::set<CString> unique(EnumeratedOnce(host).begin(), EnumeratedOnce(host).end());
  ASSERT_FALSE(unique.empty());
  std::set<std::vector<std::uint32_t>> distinct_pictures;
  for (const CString& name : unique) {
    if (name.GetLength() > 0 && name[0] == L'@') continue;  // vertical faces
    const int index = faces.AddString(name);
    ASSERT_GE(index, 0);
    const gui_test::Image drawn = DrawFaceItem(index, 0);

    gui_test::Canvas expected(180, 13, RGB(255, 255, 255));
    LOGFONTW description{};
    description.lfHeight = 13;
    description.lfWeight = FW_NORMAL;
    description.lfCharSet = DEFAULT_CHARSET;
    description.lfQuality = ANTIALIASED_QUALITY;
    ::lstrcpynW(description.lfFaceName, name, LF_FACESIZE);
    CFont font;
    ASSERT_TRUE(font.CreateFontIndirect(&description));
    CFont* old = expected.dc.SelectObject(&font);
    expected.dc.SetBkMode(TRANSPARENT);
    const CSize size = expected.dc.GetTextExtent(name);
    expected.dc.TextOut(22, 13 / 2 - size.cy / 2, name);
    expected.dc.SelectObject(old);
    const gui_test::Image text = expected.ToImage();

    // Compare right of the mark, where only the name is drawn.
    long differing = 0;
    for (int y = 0; y < 13; ++y) {
      for (int x = 18; x < 180; ++x) differing += drawn.At(x, y) != text.At(x, y);
    }
    EXPECT_EQ(differing, 0) << name.ToUtf8();
    long mark = 0;
    for (int y = 0; y < 13; ++y) {
      for (int x = 5; x < 17; ++x) mark += drawn.At(x, y) != 0xFFFFFF;
    }
    EXPECT_GT(mark, 10) << "the TT mark of " << name.ToUtf8();
    distinct_pictures.insert(drawn.pixels);
  }
  EXPECT_GT(distinct_pictures.size(), unique.size() / 2) << "faces look different from one another";
}

TEST_F(FontCombo, SizesAndTheirSelection) {
  EXPECT_EQ(sizes.GetSelectedSize(), -1) << "empty";
  sizes.FillSizes();
  EXPECT_EQ(sizes.GetCount(), 7);
  EXPECT_EQ(sizes.GetSelectedSize(), 8) << "nothing selected reads entry 0";
  const struct {
    int points;
    int selection;
  } cases[] = {{36, 6}, {11, 6}, {12, 2}, {0, 2}, {8, 0}};
  for (const auto& c : cases) {
    sizes.SelectSize(c.points);
    EXPECT_EQ(sizes.GetCurSel(), c.selection) << c.points;
  }
  EXPECT_EQ(sizes.GetSelectedSize(), 8);
  sizes.InsertString(0, L"  14 ");
  sizes.SetCurSel(-1);
  sizes.SelectSize(14);
  EXPECT_EQ(sizes.GetCurSel(), 0) << "white space around the number is trimmed";
}

TEST_F(FontCombo, TheStandardFacesLookAsTheirGoldenImage) {
  faces.AddStandardFonts();
  faces.SetItemData(3, 0x10);  // the other mark
  gui_test::Image strip;
  strip.width = 180;
  const UINT states[] = {0, ODS_SELECTED, ODS_SELECTED | ODS_FOCUS, 0, 0, 0};
  for (int i = 0; i < faces.GetCount(); ++i) {
    const gui_test::Image item = DrawFaceItem(i, states[i]);
    strip.pixels.insert(strip.pixels.end(), item.pixels.begin(), item.pixels.end());
    strip.height += item.height;
  }
  EXPECT_TRUE(gui_test::MatchesGoldenImage(strip, "font_preview_combo", gui_test::kDialogTolerance));
}

}  // namespace
