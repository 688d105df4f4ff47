// Pictures in text with the fixed canvas: a file "WxH" is a picture of that size.
#include "tests/controls/html_test_util.h"
#include "tests/support/html_fixed_canvas.h"

#include <gtest/gtest.h>

namespace {

TEST(HtmlImage, LaysOutPicturesAndStrips) {
  struct Case {
    std::u16string text;
    HtmlSize size;
  } cases[] = {
      {u"<ilst file=64x16>", {17, 17}},             // 16 by 16 items, 4 frames
      {u"<ilst file=64x16 index=3>", {17, 17}},
      {u"<ilst file=64x16 index=4>", {0, 0}},       // past the last frame: no room
      {u"<ilst file=64x16 cx=0 cy=0>", {17, 17}},   // 0 counts as not given
      {u"<ilst file=64x16 cx=32>", {0, 0}},         // cy takes cx: no 32-high row in a 16-high strip
      {u"<ilst file=0x0>", {0, 0}},
      {u"<ilst file=64x16 cx=99999999999 cy=-5>", {0, 0}},
      {u"<bmp file=40x20 width=50%>", {21, 21}},
      {u"<bmp file=40x20 width=50% style=s>", {25, 21}},
      {u"<bmp file=40x20 width=99999999999%>", {html_limits::kBoxSize + 1, 21}},
      {u"<icon idres=5 width=100 height=100>", {101, 101}},
      {u"<icon idres=5 width=50% height=50%>", {17, 17}},
      {u"<bmp>", {0, 0}},
      {u"<bmp iddll=4>", {0, 0}},                   // a library resource needs its library
      {u"<bmp iddll=4 srcdll=x.dll>", {17, 17}},
  };
  for (const Case& c : cases) {
    HtmlFixedDrawing d;
    EXPECT_EQ(d.Measure(c.text), c.size) << Narrow(c.text);
    EXPECT_EQ(d.canvas.loads, d.canvas.frees) << Narrow(c.text);
  }
}

TEST(HtmlImage, PictureGivenByHandleIsNeverFreed) {
  HtmlFixedDrawing d;
  d.Measure(u"<bmp handle=0x280014>");  // 40 by 20
  d.Draw();
  ASSERT_EQ(d.canvas.pictures.size(), 1u);
  EXPECT_EQ(d.canvas.pictures[0].width, 40);
  EXPECT_EQ(d.canvas.frees, 0);
}

TEST(HtmlImage, WrapsAPictureThatDoesNotFit) {
  HtmlFixedDrawing d;
  d.drawer.max_width = 100;
  d.Measure(u"abcdefgh<bmp file=40x20>");
  d.Draw(100);
  ASSERT_EQ(d.canvas.pictures.size(), 1u);
  EXPECT_EQ(d.canvas.pictures[0].x, 0);
  EXPECT_EQ(d.canvas.pictures[0].y, 20);
}

TEST(HtmlImage, EffectsFollowTheHotLinkAndTheDisabledState) {
  HtmlFixedDrawing d;
  const std::u16string text = u"<a msg=x><bmp file=10x10 style=g hotstyle=s></a>";
  d.Measure(text);
  d.Draw();
  ASSERT_EQ(d.canvas.pictures.size(), 1u);
  EXPECT_EQ(d.canvas.pictures[0].effects, 1);
  EXPECT_TRUE(d.canvas.pictures[0].shadow);  // shifted by the offsets, shadowed only when hot
  EXPECT_EQ(d.drawer.UpdateHotLinkAt(2, 2), 1);
  d.canvas.pictures.clear();
  d.Draw();
  ASSERT_EQ(d.canvas.pictures.size(), 1u);
  EXPECT_EQ(d.canvas.pictures[0].effects, 512);

  d.drawer.enabled = 0;
  d.canvas.pictures.clear();
  d.Measure(u"<bmp file=10x10 style=gs>");
  d.Draw();
  ASSERT_EQ(d.canvas.pictures.size(), 1u);
  EXPECT_EQ(d.canvas.pictures[0].effects, 512 | 8);
}

TEST(HtmlImage, AnimatedStripsStepOnTheirSpeed) {
  HtmlFixedDrawing d;
  d.Measure(u"<ilst file=48x16 speed=2><ilst file=64x16 index=9>");
  ASSERT_EQ(d.drawer.animations().size(), 1u);
  std::vector<int> frames;
  std::vector<int> changes;
  for (int tick = 0; tick < 6; ++tick) {
    changes.push_back(d.drawer.StepAnimations());
    frames.push_back(d.drawer.animations()[0].frame);
  }
  EXPECT_EQ(frames, (std::vector<int>{0, 1, 1, 2, 2, 0}));
  EXPECT_EQ(changes, (std::vector<int>{0, 1, 0, 1, 0, 1}));
  d.Draw();
  ASSERT_EQ(d.canvas.pictures.size(), 1u);  // the second strip's index stays past its frames
  EXPECT_EQ(d.canvas.pictures[0].index, 0);

  HtmlFixedDrawing still;
  still.Measure(u"<ilst file=48x16>");
  EXPECT_EQ(still.drawer.StepAnimations(), 0);
}

}  // namespace
