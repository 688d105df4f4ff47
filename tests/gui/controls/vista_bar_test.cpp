// The header bar: its lines and picture from a language file (the line count capped), PNG and BMP pictures through
// WIC, and how it looks.
#include "tests/gui/support/gtest_winelib.h"

#include "platform/program.h"
#include "tests/gui/support/golden_image.h"
#include "tests/gui/support/test_files.h"
#include "torvane/controls/vista_bar.h"

#include <algorithm>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A 32 x 32 picture: a blue disc on transparent ground with a white centre.
gui_test::Image Disc() {
  // Pixels are appended row by row from the top, so the loops below must keep y outside and x
  // inside.
  gui_test::Image image;
  image.width = image.height = 32;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // Squared distance from (16, 16), which saves a root. Below 36 is within 6 pixels and white,
      // below 200 within about 14 and blue: (16, 16) gives 0, (26, 16) gives 100, and the corner
      // (0, 0) gives 512 and gets the ground colour.
      const int d = (x - 16) * (x - 16) + (y - 16) * (y - 16);
      image.pixels.push_back(d < 36 ? 0xFFFFFF : d < 200 ? 0x3060C0 : 0x094A74);
    }
  return image;
}

// A 24-bit BMP file of width x height in one colour (0x00RRGGBB).
std::string Bmp(int width, int height, std::uint32_t colour) {
  // BMP rows are padded to a multiple of 4 bytes: 20 pixels take 60 bytes as they are, 21 would
  // take 63 and be padded to 64.
  const int stride = (width * 3 + 3) & ~3;
  const int image = stride * height;
  // 54 bytes of headers, 14 for the file and 40 for the picture, then the rows. Fields not written
  // below stay zero, which also means no compression.
  std::string bytes(54 + image, '\0');
  auto put = [&](size_t at, std::uint32_t value, int size) {
    // Lowest byte first, as BMP numbers are stored. A colour of 0x00RRGGBB written with size 3
    // thus becomes blue, green, red, the order of a 24-bit pixel.
    for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  bytes[0] = 'B', bytes[1] = 'M';
  // File size, start of the pixels, size of the second header, width, height and the one colour
  // plane. A positive height means the rows run from the bottom up, which makes no difference in a
  // picture of one colour.
  put(2, 54 + image, 4), put(10, 54, 4), put(14, 40, 4), put(18, width, 4), put(22, height, 4), put(26, 1, 2);
  put(28, 24, 2), put(34, image, 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) put(54 + y * stride + x * 3, colour, 3);
  return bytes;
}

class VistaBar : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent.CreateEx(0, nullptr, L"dialog", WS_POPUP, CRect(0, 0, 420, 80), nullptr, 0));
    HWND frame = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_BLACKFRAME, 0, 0, 420, 58,
                                   parent.m_hWnd, reinterpret_cast<HMENU>(1124), nullptr, nullptr);
    // The bar takes over an existing static control, as it would one from a dialog template.
    ASSERT_TRUE(bar.SubclassWindow(frame));
  }
  void TearDown() override {
    bar.DestroyWindow();
    parent.DestroyWindow();
    DeleteTempObjects();
  }
  std::string LanguageFile(const std::string& section_body) {
    // The name is the same for each call, so a test that loads several bodies in turn relies on
    // the file being replaced.
    const std::string path = folder / "English.ini";
    EXPECT_TRUE(gui_test::WriteFile(path, "[DlgTest]\r\n" + section_body));
    return path;
  }

  gui_test::TempFolder folder{"vista-bar"};
  CWnd parent;
  CVistaBar bar;
};

TEST_F(VistaBar, LinesFromTheLanguageFile) {
  struct Case {
    const char* name;
    std::string body;
    std::string lines;
  } cases[] = {
      {"two lines by default", "VistaBar001=First\r\nVistaBar002=Second\r\nVistaBar003=Third\r\n", "First\nSecond\n"},
      {"no lines", "VistaBarCnt=0\r\nVistaBar001=First\r\n", ""},
      {"missing keys are empty lines", "VistaBarCnt=3\r\nVistaBar001=Only\r\n", "Only\n\n\n"},
      {"a negative count is none", "VistaBarCnt=-4\r\nVistaBar001=First\r\n", ""},
  };
  for (const Case& c : cases) {
    // One bar serves the cases in turn, so a load must also replace the lines of the case before:
    // the second case expects none after two.
    bar.LoadFromIni("DlgTest", LanguageFile(c.body));
    EXPECT_EQ(bar.LinesText().ToUtf8(), c.lines) << c.name;
    EXPECT_TRUE(bar.TitleText().IsEmpty());
    EXPECT_FALSE(bar.HasPictureFlag()) << c.name;
  }
}

TEST_F(VistaBar, AHugeLineCountIsCapped) {
  bar.LoadFromIni("DlgTest", LanguageFile("VistaBarCnt=2000000000\r\nVistaBar001=x\r\n"));
  const std::string lines = bar.LinesText().ToUtf8();
  // A line ends in a newline even when its key is missing, so counting newlines counts the lines.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), CVistaBar::kMaxLines);
}

TEST_F(VistaBar, PlaceholdersAreExpanded) {
  bar.LoadFromIni("DlgTest", LanguageFile("VistaBarCnt=1\r\nVistaBar001=Sending mail since (%Year%)\r\n"));
  const std::string line = bar.LinesText().ToUtf8();
  EXPECT_EQ(line.find("(%Year%)"), std::string::npos) << line;
  // Just the century is compared, so the test does not depend on the year it runs in.
  EXPECT_EQ(line.rfind("Sending mail since 20", 0), 0u) << line;
}

TEST_F(VistaBar, PngAndBmpPicturesBesideTheProgram) {
  // The language file names pictures without a folder and they are looked for beside the program,
  // so the test's pictures go there and are removed at the end.
  const std::string png = platform::ProgramFolder() + "/vista-bar-test.png";
  const std::string bmp = platform::ProgramFolder() + "/vista-bar-test.bmp";
  ASSERT_TRUE(gui_test::WritePng(png, Disc()));
  // 20 wide against the PNG's 32: the width tells which picture was loaded.
  ASSERT_TRUE(gui_test::WriteFile(bmp, Bmp(20, 10, 0xFF8000)));
  bar.LoadFromIni("DlgTest", LanguageFile("VistaBarPNG=vista-bar-test.png\r\nVistaBarBMP=vista-bar-test.bmp\r\n"));
  BITMAP form{};
  ASSERT_TRUE(::GetObjectW(bar.Picture(), sizeof form, &form));
  EXPECT_EQ(form.bmWidth, 32) << "the PNG comes first";
  bar.LoadFromIni("DlgTest", LanguageFile("VistaBarBMP=vista-bar-test.bmp\r\n"));
  ASSERT_TRUE(::GetObjectW(bar.Picture(), sizeof form, &form));
  EXPECT_EQ(form.bmWidth, 20) << "only the BMP given";
  bar.LoadFromIni("DlgTest", LanguageFile("VistaBarPNG=no-such-picture.png\r\n"));
  // The flag records that the language file names a picture, even though none could be loaded; the
  // BMP of the load before must not remain either.
  EXPECT_TRUE(bar.HasPictureFlag());
  EXPECT_EQ(bar.Picture(), nullptr);
  ::unlink(png.c_str());
  ::unlink(bmp.c_str());
}

// Every header band of the shipped language file shows the picture the program installs beside itself: none leaves
// the place at its left empty.
TEST_F(VistaBar, EveryHeaderOfTheShippedLanguageFileHasItsPicture) {
  const std::string language_file = platform::ProgramFolder() + "/language/English.ini";
  std::string text;
  ASSERT_TRUE(gui_test::ReadFileBytes(language_file, &text));
  std::vector<std::string> headers;
  std::string section;
  size_t start = 0;
  // Goes through the file line by line, remembering the section it is in, and notes that section
  // when it meets a first header line.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // The last line may lack a newline; its end is then the end of the text.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > 2 && line.front() == '[' && line.back() == ']') section = line.substr(1, line.size() - 2);
    if (line.rfind("VistaBar001=", 0) == 0) headers.push_back(section);
    start = end + 1;
  }
  // Guards the loop below, which would pass without checking anything if no header were found.
  ASSERT_GT(headers.size(), 20u);
  for (const std::string& header : headers) {
    bar.LoadFromIni(header, language_file);
    // Zeroed for each header, so a failed load also shows as width 0 and not as the width of the
    // header before.
    BITMAP form{};
    EXPECT_TRUE(bar.Picture() && ::GetObjectW(bar.Picture(), sizeof form, &form)) << header;
    EXPECT_EQ(form.bmWidth, 32) << header;
  }
}

TEST_F(VistaBar, LooksAsItsGoldenImage) {
  const std::string png = folder / "picture.png";
  ASSERT_TRUE(gui_test::WritePng(png, Disc()));
  bar.LoadFromIni("DlgTest", LanguageFile("VistaBarCnt=2\r\nVistaBar001=Export the report\r\n"
                                          "VistaBar002=Choose the columns and the file to write.\r\n"));
  // Given a full path here, so the picture can stay in the temporary folder.
  bar.LoadPicture(png);
  parent.ShowWindow(SW_SHOWNA);
  EXPECT_TRUE(gui_test::MatchesGoldenImage(gui_test::PaintWindow(bar.m_hWnd), "vista_bar", gui_test::kDialogTolerance));
}

}  // namespace
