// CPPHtmlDrawer's style sheet: rules by selector, declarations applied to an HtmlStyle, lengths, colours and the
// background operations of tables.
#include "torvane/controls/html_text/html_drawer.h"
#include "torvane/controls/html_text/html_scan.h"

#include <algorithm>
#include <cstdint>

using namespace html_scan;

namespace {

// Keeps style rules as text under a lower-case selector and turns them into HtmlStyle fields when
// a tag asks for them. LoadStyleSheet cuts a sheet into selector and block and stores the block
// unparsed; ApplyNamedStyle finds it again and hands it to ApplyStyleDeclarations. Declarations
// work on top of what the style already holds, so ConvertLength and ParseColor take the current
// value, both as the base for percentages and as the result for empty text. The table code uses
// the same two converters for tag attributes and calls DrawBackgroundImage while painting.
constexpr const char16_t* kDefaultStyleSheet[] = {
    u"body {font-size: 10pt; color:black; font-family:Verdana}",
    u"p {font-size: 10pt; color:black; font-family:Verdana; font-weight:bold}",
    u"h1 {font-size: 14pt; color:black; font-family:Verdana; font-weight:bold}",
    u"h2 {font-size: 13pt; color:#ff9900; font-family:Verdana; font-weight:bold}",
    u"h3 {font-size: 12pt; color:#ff9900; font-family:Arial; font-weight:bold}",
    u"h4 {font-size: 10pt; color:black; font-family:Verdana; font-weight:bold}",
    u"h5 {font-size: 9pt; color:#ff9900; font-family:Verdana; font-weight:bold}",
    u"h6 {font-size: 65%; color:#626262; font-family:Verdana; font-weight:normal}",
    u"pre {font-size: 9pt; font-family:\"Courier\"; background-color:#fbedbb}",
    u"code {color:#990000; font-family:Arial}",
    u"a:link {text-decoration:none; color:blue}",
    u"a:hover {text-decoration:underline; color:blue}",
    u"sub {font-size:65%; vertical-align:bottom}",
    u"sup {font-size:65%; vertical-align:top}",
    u"big {font-size:125%}",
    u"small {font-size:75%}",
    u".cpp-comment {color:green; font-style:italic}",
};

// Indexed by size - 1, for bare font sizes 1 to 7: size 3 gives 12.
constexpr int kHtmlFontSizes[] = {8, 10, 12, 14, 18, 24, 36};

// Names are compared exactly, in lower case. A negative code means that nothing is filled: the
// table code paints a background only from 0 upwards.
constexpr std::pair<std::u16string_view, int> kBackgroundEffects[] = {
    {u"transparent", -1}, {u"solid", 0}, {u"hgradient", 1}, {u"vgradient", 2}, {u"hcgradient", 3},
    {u"vcgradient", 4}, {u"3hgradient", 5}, {u"3vgradient", 6}, {u"noise", 7}, {u"diagshade", 8},
    {u"hshade", 9}, {u"vshade", 10}, {u"hbump", 11}, {u"vbump", 12}, {u"softbump", 13}, {u"hardbump", 14},
    {u"metal", 15},
};

}  // namespace

// Replaces the whole sheet. Null selects the built-in rules, which come back through this function
// as non-null text, so the recursion is one level deep; an empty string is not null and leaves no
// rules at all. Reading stops at the first incomplete rule and keeps those before it.
void CPPHtmlDrawer::LoadStyleSheet(const std::u16string* text) {
  style_sheet_.clear();
  if (!text) {
    LoadDefaultStyleSheet();
    return;
  }
  // The views below point into this member, not into the caller's string, so it must not change
  // while the loop runs. PutStyleRule copies what it stores.
  style_sheet_text_ = *text;
  const std::u16string_view sheet = style_sheet_text_;
  size_t pos = 0;
  while (pos < sheet.size()) {
    if (!SkipToWordStart(sheet, pos)) break;
    const size_t start = pos;
    // The key ends at the first space or brace; anything else in front of the brace is passed over
    // by the find that follows.
    if (FindOneOf(sheet, pos, u" {") == 0) break;
    const std::u16string_view selector = sheet.substr(start, pos - start);
    const size_t open = sheet.find(u'{', pos);
    if (open == std::u16string_view::npos) break;
    // Blocks do not nest: the first closing brace ends the rule.
    const size_t close = sheet.find(u'}', open + 1);
    if (close == std::u16string_view::npos) break;
    const std::u16string_view declarations = sheet.substr(open + 1, close - open - 1);
    // An empty block stores nothing, so an earlier rule for the same selector stays in force.
    if (!declarations.empty()) PutStyleRule(selector, declarations);
    pos = close + 1;
  }
}

void CPPHtmlDrawer::LoadDefaultStyleSheet() {
  std::u16string text;
  for (const char16_t* line : kDefaultStyleSheet) {
    text += line;
    text += u"\r\n";
  }
  LoadStyleSheet(&text);
}

// A later rule replaces an earlier one whole, without merging: after "p {color:red}" and "p
// {margin:2}" only the margin is left.
void CPPHtmlDrawer::PutStyleRule(std::u16string_view selector, std::u16string_view declarations) {
  style_sheet_[AsciiLowerCopy(selector)] = std::u16string(declarations);
}

// The result points into the stored rules and is good only until the sheet is next cleared; null
// when the selector has no rule.
const std::u16string* CPPHtmlDrawer::FindStyleRule(std::u16string_view selector) const {
  const auto found = style_sheet_.find(AsciiLowerCopy(selector));
  return found == style_sheet_.end() ? nullptr : &found->second;
}

void CPPHtmlDrawer::ApplyNamedStyle(std::u16string_view selector, HtmlStyle& style) {
  if (const std::u16string* rule = FindStyleRule(selector)) ApplyStyleDeclarations(*rule, style);
}

// Declarations are applied in order, so a later one wins, and a relative length builds on the
// result of the earlier one. The text is lower-cased first, font names included, which is why the
// comparisons need only lower-case words. An unknown property has its value read and dropped.
void CPPHtmlDrawer::ApplyStyleDeclarations(std::u16string_view declarations, HtmlStyle& style) {
  const std::u16string text = AsciiLowerCopy(declarations);
  const std::u16string_view all = text;
  size_t pos = 0;
  while (pos < all.size()) {
    if (!SkipToWordStart(all, pos)) break;
    const size_t start = pos;
    if (FindOneOf(all, pos, u" :") == 0) break;
    const std::u16string_view property = all.substr(start, pos - start);
    std::u16string_view value;
    // With no colon the value stays empty. The keyword properties for text take that as a reset to
    // their default, while lengths and colours keep the current value.
    if (SkipToColon(all, pos)) value = GetDeclarationValue(all, pos, u";");

    if (property == u"font-size") {
      // A percentage refers to the size already in the style: at 20, "65%" gives 13. The lower
      // limit of 1 keeps a size of 0 from getting through.
      style.font_size = Clamp(ConvertLength(style.font_size, value, true), 1, html_limits::kFontSize);
    } else if (property == u"font-family") {
      if (!value.empty()) style.face = std::u16string(value);
    } else if (property == u"font-style") {
      if (value.empty() || value == u"normal") style.italic = 0;
      else if (value == u"italic" || value == u"oblique") style.italic = 1;
    } else if (property == u"font-weight") {
      if (value.empty() || value == u"normal") style.weight = 400;
      else if (value == u"bold") style.weight = 700;
      else if (value == u"bolder") style.weight = 900;
      else if (value == u"lighter") style.weight = 100;
      else style.weight = Clamp(LeadingDecimal(value), 0, 1000);
    } else if (property == u"text-align") {
      if (value.empty() || value == u"left") style.horizontal_align = 0;
      else if (value == u"center") style.horizontal_align = 1;
      else if (value == u"right") style.horizontal_align = 2;
    } else if (property == u"text-transform") {
      if (value.empty() || value == u"none") style.text_transform = 0;
      else if (value == u"uppercase") style.text_transform = 1;
      else if (value == u"lowercase") style.text_transform = 2;
      else if (value == u"capitalize") style.text_transform = 3;
    } else if (property == u"color") {
      style.text_colour = enabled ? ParseColor(style.text_colour, value) : disabled_colour;
    } else if (property == u"background-color") {
      // Mode 1 is the transparent one and leaves background_colour as it was. When the control is
      // disabled, every value ends up here.
      if (value.empty() || value == u"transparent" || !enabled) {
        style.background_mode = 1;
      } else {
        style.background_mode = 2;
        style.background_colour = ParseColor(style.background_colour, value);
      }
    } else if (property == u"text-decoration") {
      // Words add up, so "underline line-through" sets both flags. "none" clears all three,
      // including those inherited from the style, and words after it can set them again.
      if (value.empty()) value = u"none";
      size_t word = 0;
      while (word < value.size()) {
        SkipChars(value, word, u" ,");
        const size_t word_start = word;
        FindOneOf(value, word, u" ,");
        const std::u16string_view decoration = value.substr(word_start, word - word_start);
        if (decoration == u"none") style.underline = style.strikeout = style.overline = 0;
        else if (decoration == u"underline") style.underline = 1;
        else if (decoration == u"line-through") style.strikeout = 1;
        else if (decoration == u"overline") style.overline = 1;
      }
    } else if (property == u"vertical-align") {
      // The codes are 0 top, 1 middle, 2 bottom and 3 baseline, the same as for the valign
      // attribute; ProcessTableCell moves its content for 1 and 2.
      if (value.empty() || value == u"baseline") style.vertical_align = 3;
      else if (value == u"middle" || value == u"vcenter") style.vertical_align = 1;
      else if (value == u"top") style.vertical_align = 0;
      else if (value == u"bottom") style.vertical_align = 2;
    } else if (property == u"border-color") {
      style.border_light = style.border_dark = enabled ? ParseColor(style.border_light, value) : disabled_colour;
    } else if (property == u"border-width" || property == u"size") {
      int width = style.border_width;
      // "thin" and "thick" scale the present width: 4 becomes 3 or 5. "medium" leaves it alone.
      if (value == u"thin") width = html_scan::MulDiv(75, width, 100);
      else if (value == u"thick") width = html_scan::MulDiv(125, width, 100);
      else if (value != u"medium") width = ConvertLength(width, value, false);
      style.border_width = Clamp(width, 0, html_limits::kBorderWidth);
      // Width and style are kept in step: width 0 removes the style, and a width without a style
      // becomes solid. The border-style branch does the reverse by giving a style without a width
      // a width of 1.
      if (style.border_width == 0) style.border_style = 0;
      else if (style.border_style == 0) style.border_style = 1;
    } else if (property == u"border-style") {
      style.border_style = BorderStyleCode(value, style.border_style);
      if (style.border_style != 0 && style.border_width == 0) style.border_width = 1;
    } else if (property == u"margin") {
      style.margin = Clamp(ConvertLength(style.margin, value, false), 0, html_limits::kSpacing);
    } else if (property == u"padding") {
      style.padding = Clamp(ConvertLength(style.padding, value, false), 0, html_limits::kSpacing);
    }
  }
}

void CPPHtmlDrawer::ResetCurrentStyle() {
  const int width = style_.width;
  const int height = style_.height;
  style_ = HtmlStyle{};
  style_.width = width;
  style_.height = height;
}

// Turns a length into device units. Percentages refer to current, units to the font or the
// resolution, and a sign is dropped, so "-5px" gives 5. Only the leading whole digits count before
// a unit.
int CPPHtmlDrawer::ConvertLength(int current, std::u16string_view text, bool font_size) {
  if (text.empty()) return current;
  // The products below are formed in 64 bits and limited here, so a saturated number times a font
  // height or a resolution cannot overflow int.
  const auto clamp = [](std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, -html_limits::kLength, html_limits::kLength));
  };
  if (text.back() == u'%') {
    std::u16string_view number = text.substr(0, text.size() - 1);
    if (!number.empty() && (number.front() == u'+' || number.front() == u'-')) number.remove_prefix(1);
    // MulDiv rounds: 10 with "125%" is 12.5 and gives 13.
    return clamp(html_scan::MulDiv(current, std::min(LeadingDecimal(number), html_limits::kLength), 100));
  }
  if (text.front() == u'+' || text.front() == u'-') text.remove_prefix(1);
  const std::int64_t number = LeadingDecimal(text);
  // The unit is just the last two characters. Plain digits such as "12" match no unit and fall
  // through to the end.
  if (text.size() >= 2) {
    const std::u16string_view unit = text.substr(text.size() - 2);
    if (unit == u"px") return clamp(number);
    if (unit == u"ex") return clamp(number * (canvas_ ? canvas_->MeasureText(u"x").cy : metrics_.height / 2));
    if (unit == u"em") return clamp(number * metrics_.height);
    // Without a canvas 96 dots per inch are assumed. There "10pt" is 960 dots / 72, which gives
    // 13.
    const std::int64_t dots = number * (canvas_ ? canvas_->PixelsPerInchY() : 96);
    if (unit == u"in") return clamp(dots);
    if (unit == u"cm") return clamp(static_cast<std::int64_t>(static_cast<double>(dots) / 2.54));
    if (unit == u"mm") return clamp(static_cast<std::int64_t>(static_cast<double>(dots) / 25.4));
    if (unit == u"pt") return clamp(dots / 72);
    if (unit == u"pc") return clamp(dots / 6);
  }
  // Read again from the text because a prefix counts here: "0x10" gives 16.
  const std::uint32_t value = UnsignedWithPrefix(text);
  if (font_size && value >= 1 && value <= 7) return kHtmlFontSizes[value - 1];
  return clamp(value);
}

HtmlColour CPPHtmlDrawer::ParseColor(HtmlColour current, std::u16string_view text) const {
  if (text.empty()) return current;
  if (text.front() == u'#') {
    // Exactly six hex digits are required, so a short form such as "#f90" keeps the current
    // colour.
    if (text.size() != 7 || !std::all_of(text.begin() + 1, text.end(), IsHexDigit)) return current;
    const auto byte = [&](size_t at) { return static_cast<HtmlColour>(HexValue(text[at]) * 16 + HexValue(text[at + 1])); };
    // Red goes into the low byte: "#ff9900" gives 0x0099FF.
    return byte(1) | (byte(3) << 8) | (byte(5) << 16);
  }
  // Only the colour bytes: palette and system-colour forms in the high byte are not ours to pass on.
  if (text.front() >= u'0' && text.front() <= u'9') return UnsignedWithPrefix(text) & 0xFFFFFF;
  return ColourFromName(text, current);
}

// Text that is not a listed name is read as a number, so "7" selects the same effect as "noise".
int CPPHtmlDrawer::ParseBackgroundEffect(int current, std::u16string_view text) {
  if (text.empty()) return current;
  for (const auto& [name, code] : kBackgroundEffects) {
    if (text == name) return code;
  }
  return ConvertLength(current, text, false);
}

void CPPHtmlDrawer::DrawBackgroundImage(const HtmlRect& rect, std::u16string_view text) {
  // The shortest text that can name a picture is "file:" and one more character.
  if (!enabled || text.size() <= 5 || !canvas_) return;
  size_t pos = 0;
  if (!SkipToWordStart(text, pos)) return;
  const size_t start = pos;
  FindOneOf(text, pos, u" :");
  const std::u16string_view name = text.substr(start, pos - start);
  const std::u16string_view value = SkipToColon(text, pos) ? GetDeclarationValue(text, pos, u";") : u"";
  HtmlPictureSource source;
  if (name == u"idres") {
    // Id 0 stands for no resource, which is also what an empty value gives.
    source.id = ConvertLength(0, value, false);
    if (source.id == 0) return;
  } else if (name == u"file") {
    source.from = HtmlPictureFrom::kFile;
    source.path = std::u16string(value);
  } else {
    return;  // "iddll" names no library here, and other names load nothing
  }
  // The picture belongs to this call: it is loaded on every painting and freed once tiled. Without
  // a handle there is nothing to free.
  const HtmlPicture picture = canvas_->LoadPicture(HtmlPictureKind::kBitmap, source);
  if (!picture.handle) return;
  canvas_->TilePicture(rect, picture);
  canvas_->FreePicture(HtmlPictureKind::kBitmap, picture);
}
