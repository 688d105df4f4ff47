// CPPHtmlDrawer's pictures in text: "bmp", "icon" and "ilst" (a picture out of a strip, optionally animated).
#include "torvane/controls/html_text/html_drawer.h"
#include "torvane/controls/html_text/html_scan.h"

#include <algorithm>

using namespace html_scan;

namespace {

constexpr int kBitmapTag = 17;
constexpr int kIconTag = 18;
// The two alternative shadow bits that ParseImageStyle sets for the letter s.
constexpr int kShadowBits = 256 | 512;

// Any tag other than the two numbers above counts as a strip.
HtmlPictureKind KindOf(int tag) {
  return tag == kBitmapTag ? HtmlPictureKind::kBitmap
                           : (tag == kIconTag ? HtmlPictureKind::kIcon : HtmlPictureKind::kStrip);
}

// Turns a given size into pixels: 50 percent of a natural 48 gives 24, while a plain 50 stays 50
// whatever the natural size.
int Scaled(int natural, int value, bool percent) {
  return Clamp(percent ? html_scan::MulDiv(natural, value, 100) : value, 0, html_limits::kBoxSize);
}

}  // namespace

// Letters may come in any order and unknown ones are ignored. With a shadow offset set, "gs" gives
// 1 | 256 = 257, or 513 when gradient_shadow is 1; with both offsets zero the s adds nothing.
int CPPHtmlDrawer::ParseImageStyle(std::u16string_view value) const {
  int flags = 0;
  for (char16_t c : value) {
    if (c == u'g') flags |= 1;
    else if (c == u'd') flags |= 2;
    else if (c == u'l') flags |= 4;
    else if (c == u's' && (shadow_offset_x != 0 || shadow_offset_y != 0)) flags |= gradient_shadow == 1 ? 512 : 256;
  }
  return flags;
}

void CPPHtmlDrawer::ParseImageAttributes(std::u16string_view params, HtmlImageAttributes& attributes) {
  size_t pos = 0;
  std::u16string_view name;
  std::u16string_view value;
  // Both lambdas capture value by reference and so read the attribute that the loop has just
  // fetched.
  const auto number = [&](int low, int high) { return Clamp(ConvertLength(0, value, false), low, high); };
  const auto size = [&](int& field, bool& percent) {
    // The percent flag travels with the number because the natural size is not known yet: "150%"
    // stores 150 and true, and Scaled applies it after loading.
    percent = !value.empty() && value.back() == u'%';
    field = percent ? Clamp(LeadingDecimal(value), 0, html_limits::kLength) : number(0, html_limits::kBoxSize);
  };
  while (ReadAttribute(params, pos, name, value)) {
    if (name == u"index") attributes.index = number(0, html_limits::kLength);
    else if (name == u"idres") attributes.resource_id = number(0, 0xFFFF);
    else if (name == u"iddll") attributes.library_id = number(0, 0xFFFF);
    else if (name == u"handle") attributes.handle = UnsignedWithPrefix(value);
    else if (name == u"file") { if (!value.empty()) attributes.file = std::u16string(value); }
    else if (name == u"srcdll") { if (!value.empty()) attributes.library = std::u16string(value); }
    else if (name == u"mask") {
      attributes.mask_colour = ParseColor(attributes.mask_colour, value);
      // Sets the hot style too, so a link picture looks the same when hot unless hotstyle is
      // given. A hotstyle written before style is overwritten here.
      attributes.masked = true;
    } else if (name == u"style") attributes.style = attributes.hot_style = ParseImageStyle(value);
    else if (name == u"hotstyle") attributes.hot_style = ParseImageStyle(value);
    else if (name == u"cx") attributes.item_width = number(0, html_limits::kBoxSize);
    else if (name == u"cy") attributes.item_height = number(0, html_limits::kBoxSize);
    else if (name == u"width") size(attributes.width, attributes.width_percent);
    else if (name == u"height") size(attributes.height, attributes.height_percent);
    else if (name == u"speed") attributes.speed = number(0, html_limits::kAnimationSpeed);
  }
}

// Runs in both the measuring and the drawing pass with the same size and wrapping arithmetic, so
// that both arrive at the same layout; only the drawing pass paints. The picture is loaded anew on
// each call and released at the end.
void CPPHtmlDrawer::DrawPictureTag(int tag, std::u16string_view params) {
  HtmlImageAttributes a;
  ParseImageAttributes(params, a);
  const HtmlPictureKind kind = KindOf(tag);
  // Single pictures count as one frame, so index 0 is what lets them pass the frame check below.
  if (kind != HtmlPictureKind::kStrip) {
    a.index = 0;
    a.item_width = a.item_height = 0;
    a.speed = 0;
  }
  if (kind == HtmlPictureKind::kIcon) a.masked = false;

  HtmlPictureSource source;
  // The first source present wins, in the order resource id, file, library id, handle. With none,
  // the tag takes no room.
  if (a.resource_id) {
    source.id = a.resource_id;
  } else if (!a.file.empty()) {
    source.from = HtmlPictureFrom::kFile;
    source.path = a.file;
  } else if (a.library_id) {
    source.from = HtmlPictureFrom::kLibrary;
    source.id = a.library_id;
    source.path = a.library;
  } else if (a.handle) {
    source.from = HtmlPictureFrom::kHandle;
    source.handle = a.handle;
  } else {
    return;
  }
  // Icons are loaded at their final size, based on the system icon size, which is why no scaling
  // is applied to them further down.
  if (kind == HtmlPictureKind::kIcon) {
    const HtmlSize system = canvas_->SystemIconSize();
    source.icon_size = HtmlSize{Scaled(system.cx, a.width, a.width_percent),
                                Scaled(system.cy, a.height, a.height_percent)};
  }
  const HtmlPicture picture = canvas_->LoadPicture(kind, source);
  if (!picture.handle) return;

  HtmlPictureDraw draw;
  int frames = 1;
  if (kind == HtmlPictureKind::kStrip) {
    // A size of 0 counts as not given: items are then square, as high as the strip.
    if (a.item_width > 0 && a.item_height <= 0) a.item_height = a.item_width;
    if (a.item_height > 0 && a.item_width <= 0) a.item_width = a.item_height;
    // With neither size given, the smaller side is used: a 128 by 32 strip has 32 by 32 items,
    // hence 4 columns, 1 row and 4 frames.
    if (a.item_width <= 0) a.item_width = a.item_height = std::min(picture.width, picture.height);
    // Whole items only: a width of 100 holds 3 items of 32. The test avoids dividing by zero when
    // the picture's size is unknown.
    const int columns = a.item_width > 0 ? picture.width / a.item_width : 0;
    const int rows = a.item_height > 0 ? picture.height / a.item_height : 0;
    frames = columns * rows;
    draw.width = Scaled(a.item_width, a.width, a.width_percent);
    draw.height = Scaled(a.item_height, a.height, a.height_percent);
    if (a.speed != 0) {
      // Measuring appends one entry per animated strip and drawing picks them up by position, so
      // both passes must meet the tags in the same order. The counter is incremented before use
      // and has to stand at -1 ahead of the first one.
      if (measuring_) {
        animations_.push_back(HtmlAnimation{a.index, frames, 0, a.speed});
      } else if (++animation_counter_ < static_cast<int>(animations_.size())) {
        a.index = animations_[animation_counter_].frame;
      }
    }
  } else if (kind == HtmlPictureKind::kBitmap) {
    draw.width = Scaled(picture.width, a.width, a.width_percent);
    draw.height = Scaled(picture.height, a.height, a.height_percent);
  } else {
    draw.width = Clamp(picture.width, 0, html_limits::kBoxSize);
    draw.height = Clamp(picture.height, 0, html_limits::kBoxSize);
  }

  // An index past the last frame, such as 4 of 4, takes no room and draws nothing, but the picture
  // is still released below.
  if (a.index < frames) {
    // Either style having a shadow reserves its room, so the text around does not shift when the
    // link becomes hot.
    const bool shadowed = ((a.style | a.hot_style) & kShadowBits) != 0;
    const bool grows = shadowed && draw.width != 0 && draw.height != 0;
    const int box_width = draw.width + (grows ? shadow_offset_x : 0);
    const int box_height = draw.height + (grows ? shadow_offset_y : 0);
    // A picture too wide for the rest of the line goes to a new one. This comes before the
    // position is read and the room reduced, so that both apply to the line the picture ends up
    // on.
    if (Wraps() && box_width > RoomLeft()) {
      line_.justify = 1;
      BreakLine(*segment_size_, 1);
    }
    content_left_ -= box_width;
    if (measuring_) line_.horizontal_align = style_.horizontal_align;
    const int top = AlignObjectVertically(y_, kind == HtmlPictureKind::kStrip ? box_height : draw.height);
    if (!measuring_ && draw.width != 0 && draw.height != 0) {
      RecordHotArea(HtmlRect{x_, top, x_ + box_width, top + box_height});
      int effects = (style_.link_kind != 0 && link_counter_ == hot_link_) ? a.hot_style : a.style;
      // Disabled drawing keeps the shadow bits, drops the style letters and adds 8: 257 becomes
      // 264.
      if (!enabled) effects = (effects & 0xFF00) | 8;
      draw.x = x_;
      draw.y = top;
      draw.index = a.index;
      draw.item_width = a.item_width;
      draw.item_height = a.item_height;
      draw.masked = a.masked;
      draw.mask_colour = a.mask_colour;
      draw.effects = effects;
      draw.shadow = shadowed;
      draw.shadow_dx = shadow_offset_x;
      draw.shadow_dy = shadow_offset_y;
      draw.blur_x = shadow_blur_x;
      draw.blur_y = shadow_blur_y;
      draw.shadow_colour = segment_shadow_colour_;
      canvas_->DrawPicture(kind, picture, draw);
    }
    x_ += box_width;
  }
  if (picture.owned) canvas_->FreePicture(kind, picture);
}
