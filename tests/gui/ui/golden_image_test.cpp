// The golden-image helper on its own (PNG round trip, the tolerance) and on a real dialog painted under Wine.
#include "tests/gui/support/golden_image.h"
#include "tests/gui/support/test_files.h"
#include "tests/gui/ui/test_dialogs.h"

#include "platform/ui/dialog.h"

namespace {

using gui_test::Image;

// Filled makes images of a single colour, in which the first two tests change chosen pixels to
// check the PNG round trip and the count of differing pixels. The last test applies the helper to
// a window: it sets the dialog's controls, paints it into an image and destroys it, since the
// comparison needs only the image.
Image Filled(int width, int height, std::uint32_t colour) {
  Image image;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<size_t>(width) * height, colour);
  return image;
}

TEST(GoldenImage, APngKeepsEveryPixel) {
  Image image = Filled(7, 5, 0x102030);
  image.pixels[3] = 0xFF0000;
  image.pixels[12] = 0x00FF7F;
  // Index 34 is the last of the 7 * 5 pixels, so the end of the data is checked too.
  image.pixels[34] = 0xFFFFFF;
  gui_test::TempFolder folder("golden-image");
  ASSERT_TRUE(gui_test::WritePng(folder / "round.png", image));
  Image read;
  ASSERT_TRUE(gui_test::ReadPng(folder / "round.png", &read));
  EXPECT_EQ(read.width, 7);
  EXPECT_EQ(read.height, 5);
  EXPECT_EQ(read.pixels, image.pixels);
  EXPECT_FALSE(gui_test::ReadPng(folder / "missing.png", &read));
  // The eight signature bytes are right and the rest is not, so the reader cannot reject this file
  // by its signature.
  ASSERT_TRUE(gui_test::WriteFile(folder / "broken.png", "\x89PNG\r\n\x1a\n not really"));
  EXPECT_FALSE(gui_test::ReadPng(folder / "broken.png", &read));
}

TEST(GoldenImage, APixelDiffersWhenOneChannelIsOffByMoreThanTheTolerance) {
  const Image golden = Filled(4, 1, 0x808080);
  struct Case {
    std::uint32_t pixel;
    long differing;
  } cases[] = {{0x808080, 0}, {0x8080A0, 0}, {0x8080A1, 1}, {0x5F8080, 1}, {0x80A0A0, 0}, {0x000000, 1}};
  for (const Case& c : cases) {
    Image actual = golden;
    actual.pixels[2] = c.pixel;
    // With a tolerance of 32, 0xA0 - 0x80 = 32 still passes, while 0xA1 - 0x80 and 0x80 - 0x5F,
    // both 33, do not. Channels are judged one by one: 0x80A0A0 is off by 32 in two of them and
    // passes, and black, off in all three, counts as one pixel.
    EXPECT_EQ(gui_test::CountDifferingPixels(actual, golden, 32), c.differing) << std::hex << c.pixel;
  }
  EXPECT_EQ(gui_test::CountDifferingPixels(Filled(4, 2, 0), golden, 32), -1) << "sizes differ";
}

TEST(GoldenImage, TheFieldsDialogLooksAsItsGoldenImage) {
  CDialog dialog;
  ASSERT_TRUE(dialog.Create(IDD_FIELDS, nullptr));
  // SWP_NOSIZE makes the zero width and height count for nothing; the dialog only moves to the
  // corner and is shown.
  dialog.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
  dialog.SetDlgItemText(IDC_NAME, L"Jörg Müller");
  dialog.SetDlgItemText(IDC_COUNT, L"12");
  dialog.CheckDlgButton(IDC_CHECK, BST_CHECKED);
  dialog.CheckDlgButton(IDC_RADIO_SECOND, BST_CHECKED);
  const Image painted = gui_test::PaintWindow(dialog.m_hWnd);
  dialog.DestroyWindow();
  EXPECT_TRUE(gui_test::MatchesGoldenImage(painted, "fields_dialog", gui_test::kDialogTolerance));
}

}  // namespace
