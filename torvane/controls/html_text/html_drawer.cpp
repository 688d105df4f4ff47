// CPPHtmlDrawer: construction, the fixed tables, text preparation, colour names, links and animation.
#include "torvane/controls/html_text/html_drawer.h"

#include "torvane/controls/html_text/html_scan.h"

#include <utility>

namespace {

// The value keeps the byte order of a style sheet, so FillColourNames passes it through FromRgb
// before it can serve as an HtmlColour.
struct NamedColour {
  const char* name;
  std::uint32_t rgb;  // 0xRRGGBB as written in style sheets
};

// Keys are looked up exactly as spelled here, in lower case. The order of the rows has no effect,
// because they go into a hash map, where a name listed twice would keep its later value.
constexpr NamedColour kNamedColours[] = {
    {"aliceblue", 0xF0F8FF}, {"antiquewhite", 0xFAEBD7}, {"aqua", 0x00FFFF}, {"aquamarine", 0x7FFFD4},
    {"azure", 0xF0FFFF}, {"beige", 0xF5F5DC}, {"bisque", 0xFFE4C4}, {"black", 0x000000},
    {"blanchedalmond", 0xFFEBCD}, {"blue", 0x0000FF}, {"blueviolet", 0x8A2BE2}, {"brown", 0xA52A2A},
    {"burlywood", 0xDEB887}, {"cadetblue", 0x5F9EA0}, {"chartreuse", 0x7FFF00}, {"chocolate", 0xD2691E},
    {"coral", 0xFF7F50}, {"cornflowerblue", 0x6495ED}, {"cornsilk", 0xFFF8DC}, {"crimson", 0xDC143C},
    {"cyan", 0x00FFFF}, {"darkblue", 0x00008B}, {"darkcyan", 0x008B8B}, {"darkgoldenrod", 0xB8860B},
    {"darkgray", 0xA9A9A9}, {"darkgreen", 0x006400}, {"darkkhaki", 0xBDB76B}, {"darkmagenta", 0x8B008B},
    {"darkolivegreen", 0x556B2F}, {"darkorange", 0xFF8C00}, {"darkorchid", 0x9932CC}, {"darkred", 0x8B0000},
    {"darksalmon", 0xE9967A}, {"darkseagreen", 0x8FBC8B}, {"darkslateblue", 0x483D8B},
    {"darkslategray", 0x2F4F4F}, {"darkturquoise", 0x00CED1}, {"darkviolet", 0x9400D3}, {"deeppink", 0xFF1493},
    {"deepskyblue", 0x00BFFF}, {"dimgray", 0x696969}, {"dodgerblue", 0x1E90FF}, {"firebrick", 0xB22222},
    {"floralwhite", 0xFFFAF0}, {"forestgreen", 0x228B22}, {"fuchsia", 0xFF00FF}, {"gainsboro", 0xDCDCDC},
    {"ghostwhite", 0xF8F8FF}, {"gold", 0xFFD700}, {"goldenrod", 0xDAA520}, {"gray", 0x808080},
    {"green", 0x008000}, {"greenyellow", 0xADFF2F}, {"honeydew", 0xF0FFF0}, {"hotpink", 0xFF69B4},
    {"indianred", 0xCD5C5C}, {"indigo", 0x4B0082}, {"ivory", 0xFFFFF0}, {"khaki", 0xF0E68C},
    {"lavender", 0xE6E6FA}, {"lavenderblush", 0xFFF0F5}, {"lawngreen", 0x7CFC00}, {"lemonchiffon", 0xFFFACD},
    {"lightblue", 0xADD8E6}, {"lightcoral", 0xF08080}, {"lightcyan", 0xE0FFFF},
    {"lightgoldenrodyellow", 0xFAFAD2}, {"lightgreen", 0x90EE90}, {"lightgrey", 0xD3D3D3},
    {"lightpink", 0xFFB6C1}, {"lightsalmon", 0xFFA07A}, {"lightseagreen", 0x20B2AA}, {"lightskyblue", 0x87CEFA},
    {"lightslategray", 0x778899}, {"lightsteelblue", 0xB0C4DE}, {"lightyellow", 0xFFFFE0}, {"lime", 0x00FF00},
    {"limegreen", 0x32CD32}, {"linen", 0xFAF0E6}, {"magenta", 0xFF00FF}, {"maroon", 0x800000},
    {"mediumaquamarine", 0x66CDAA}, {"mediumblue", 0x0000CD}, {"mediumorchid", 0xBA55D3},
    {"mediumpurple", 0x9370DB}, {"mediumseagreen", 0x3CB371}, {"mediumslateblue", 0x7B68EE},
    {"mediumspringgreen", 0x00FA9A}, {"mediumturquoise", 0x48D1CC}, {"mediumvioletred", 0xC71585},
    {"midnightblue", 0x191970}, {"mintcream", 0xF5FFFA}, {"mistyrose", 0xFFE4E1}, {"moccasin", 0xFFE4B5},
    {"navajowhite", 0xFFDEAD}, {"navy", 0x000080}, {"oldlace", 0xFDF5E6}, {"olive", 0x808000},
    {"olivedrab", 0x6B8E23}, {"orange", 0xFFA500}, {"orangered", 0xFF4500}, {"orchid", 0xDA70D6},
    {"palegoldenrod", 0xEEE8AA}, {"palegreen", 0x98FB98}, {"paleturquoise", 0xAFEEEE},
    {"palevioletred", 0xDB7093}, {"papayawhip", 0xFFEFD5}, {"peachpuff", 0xFFDAB9}, {"peru", 0xCD853F},
    {"pink", 0xFFC0CB}, {"plum", 0xDDA0DD}, {"powderblue", 0xB0E0E6}, {"purple", 0x800080}, {"red", 0xFF0000},
    {"rosybrown", 0xBC8F8F}, {"royalblue", 0x4169E1}, {"saddlebrown", 0x8B4513}, {"salmon", 0xFA8072},
    {"sandybrown", 0xF4A460}, {"seagreen", 0x2E8B57}, {"seashell", 0xFFF5EE}, {"sienna", 0xA0522D},
    {"silver", 0xC0C0C0}, {"skyblue", 0x87CEEB}, {"slateblue", 0x6A5ACD}, {"slategray", 0x708090},
    {"snow", 0xFFFAFA}, {"springgreen", 0x00FF7F}, {"steelblue", 0x4682B4}, {"tan", 0xD2B48C},
    {"teal", 0x008080}, {"thistle", 0xD8BFD8}, {"tomato", 0xFF6347}, {"turquoise", 0x40E0D0},
    {"violet", 0xEE82EE}, {"wheat", 0xF5DEB3}, {"white", 0xFFFFFF}, {"whitesmoke", 0xF5F5F5},
    {"yellow", 0xFFFF00}, {"yellowgreen", 0x9ACD32},
};

// A row holds an index and not a colour: the colour behind it is asked of the host when
// FillColourNames runs.
struct SystemColourName {
  const char* name;
  int index;
};

// Several names may share one index, as "buttonface" and "threedface" do, and then resolve to the
// same colour.
constexpr SystemColourName kSystemColourNames[] = {
    {"activeborder", kSysActiveBorder}, {"activecaption", kSysActiveCaption},
    {"appworkspace", kSysAppWorkspace}, {"background", kSysBackground}, {"buttonface", kSysBtnFace},
    {"buttonhighlight", kSysBtnHighlight}, {"buttonshadow", kSysBtnShadow}, {"buttontext", kSysBtnText},
    {"captiontext", kSysCaptionText}, {"graytext", kSysGrayText}, {"highlight", kSysHighlight},
    {"highlighttext", kSysHighlightText}, {"inactiveborder", kSysInactiveBorder},
    {"inactivecaption", kSysInactiveCaption}, {"inactivecaptiontext", kSysInactiveCaptionText},
    {"infobackground", kSysInfoBk}, {"infotext", kSysInfoText}, {"menu", kSysMenu}, {"menutext", kSysMenuText},
    {"scrollbar", kSysScrollbar}, {"threeddarkshadow", kSys3dDkShadow}, {"threedface", kSysBtnFace},
    {"threedhighlight", kSysBtnHighlight}, {"threedlightshadow", kSys3dLight}, {"threedshadow", kSysBtnShadow},
    {"window", kSysWindow}, {"windowframe", kSysWindowFrame}, {"windowtext", kSysWindowText},
};

// An empty style marks an object tag, which HandleTag carries out at once. Any other style is the
// name under which the current style is saved on the opening tag and found again on the closing
// one.
struct TagRow {
  const char16_t* tag;
  int kind;
  const char16_t* style;
};

// The kind numbers are the case labels in HandleTag and ApplyStyleTag, so both sides change
// together. Kinds 9 to 12 must stay consecutive in this order, because the alignment is computed
// as kind - 9. Tags that share a style name can close each other: a "strike" end tag ends an "s"
// element, since both are saved as "strikeout".
constexpr TagRow kTags[] = {
    {u"b", 1, u"bold"}, {u"i", 2, u"italic"}, {u"em", 2, u"italic"}, {u"u", 3, u"underline"},
    {u"s", 4, u"strikeout"}, {u"strike", 4, u"strikeout"}, {u"font", 5, u"font"}, {u"hr", 6, u""},
    {u"br", 7, u""}, {u"\n", 7, u""}, {u"t", 8, u""}, {u"\t", 8, u""}, {u"left", 9, u"left"},
    {u"center", 10, u"center"}, {u"right", 11, u"right"}, {u"justify", 12, u"justify"},
    {u"baseline", 13, u"baseline"}, {u"top", 14, u"top"}, {u"vcenter", 15, u"vcenter"},
    {u"middle", 15, u"vcenter"}, {u"bottom", 16, u"bottom"}, {u"bmp", 17, u""}, {u"icon", 18, u""},
    {u"ilst", 19, u""}, {u"string", 20, u""}, {u"body", 21, u"body"}, {u"h1", 21, u"h1"}, {u"h2", 21, u"h2"},
    {u"h3", 21, u"h3"}, {u"h4", 21, u"h4"}, {u"h5", 21, u"h5"}, {u"h6", 21, u"h6"}, {u"code", 21, u"code"},
    {u"pre", 21, u"pre"}, {u"big", 21, u"big"}, {u"small", 21, u"small"}, {u"sub", 21, u"sub"},
    {u"sup", 21, u"sup"}, {u"span", 22, u"span"}, {u"a", 23, u"link"},
};

// In ascending order of the entity text: each replacement works on the result of the one before.
constexpr std::pair<const char16_t*, const char16_t*> kEntities[] = {
    {u"&amp;", u"&"}, {u"&bull;", u"\u2022"}, {u"&copy;", u"\u00A9"}, {u"&euro;", u"\u20AC"},
    {u"&gt;", u">"}, {u"&iquest;", u"\u00BF"}, {u"&lt;", u"<<"}, {u"&nbsp;", u" "}, {u"&para;", u"\u00B6"},
    {u"&pound;", u"\u00A3"}, {u"&quot;", u"\""}, {u"&reg;", u"\u00AE"}, {u"&trade;", u"\u2122"},
};

// Swaps the red and blue bytes and leaves green in place, so that red ends up in the lowest byte:
// coral, 0xFF7F50, becomes 0x507FFF.
HtmlColour FromRgb(std::uint32_t rgb) {
  return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

// Builds the result in a second string in one pass from left to right, so inserted text is not
// searched again and a replacement may contain the text it replaces. The searched text must not be
// empty: the search would then match at the same place for ever.
void ReplaceAll(std::u16string& text, std::u16string_view from, std::u16string_view to) {
  size_t pos = text.find(from);
  // Text without a match is left as it is and costs no allocation.
  if (pos == std::u16string::npos) return;
  std::u16string out;
  out.reserve(text.size());
  size_t start = 0;
  for (; pos != std::u16string::npos; pos = text.find(from, start)) {
    out.append(text, start, pos - start);
    out.append(to);
    start = pos + from.size();
  }
  out.append(text, start, std::u16string::npos);
  text.swap(out);
}

}  // namespace

CPPHtmlDrawer::CPPHtmlDrawer(HtmlDrawerHost& host) : host_(host) {
  // The three lookup tables are filled before the default style sheet is loaded, so that tags,
  // entities and colour names are in place by then.
  FillTagTable();
  FillEntityTable();
  FillColourNames();
  LoadDefaultStyleSheet();
  // Replaces the 0 the member starts with. The owner may still write another colour afterwards,
  // since the member is public.
  disabled_colour = host_.SystemColour(kSysBtnShadow) & 0xFFFFFF;
}

void CPPHtmlDrawer::FillTagTable() {
  for (const TagRow& row : kTags) tags_[row.tag] = HtmlTagInfo{row.kind, row.style};
}

// The entities go into a vector and not a map because PrepareSourceText applies them one after the
// other in table order.
void CPPHtmlDrawer::FillEntityTable() {
  for (const auto& [entity, replacement] : kEntities) entities_.emplace_back(entity, replacement);
}

// System names are stored after the fixed ones, so a name present in both tables would get the
// system colour.
void CPPHtmlDrawer::FillColourNames() {
  for (const NamedColour& colour : kNamedColours) {
    colour_names_[html_scan::FromAscii(colour.name)] = FromRgb(colour.rgb);
  }
  for (const SystemColourName& colour : kSystemColourNames) {
    // The host's colour is copied at this moment; a later change of the system colours does not
    // reach the map. The mask keeps the 24 colour bits.
    colour_names_[html_scan::FromAscii(colour.name)] = host_.SystemColour(colour.index) & 0xFFFFFF;
  }
}

// Returns 0 for an unknown tag and leaves the style name empty. HandleTag ignores such tags, so
// unknown markup disappears from the output while the text around it stays.
int CPPHtmlDrawer::FindTag(std::u16string_view tag, std::u16string& style_name, bool& closing) const {
  style_name.clear();
  // The slash is cut off before the lookup, so one table row serves both the opening and the
  // closing form.
  closing = !tag.empty() && tag.front() == u'/';
  if (closing) tag.remove_prefix(1);
  const auto found = tags_.find(std::u16string(tag));
  if (found == tags_.end()) return 0;
  style_name = found->second.style_name;
  return found->second.kind;
}

void CPPHtmlDrawer::PrepareSourceText(std::u16string& text) const {
  // Entities come first, while the text holds none of the tags added below. An lt entity turns
  // into a doubled "<", which LayOutFlow shows as one literal "<" instead of opening a tag.
  for (const auto& [entity, replacement] : entities_) ReplaceAll(text, entity, replacement);
  // Dropping carriage returns before the conversion makes a CR LF pair count as one line break.
  std::erase(text, u'\r');
  if (newline_conversion) {
    ReplaceAll(text, u"\n", u"<br>");
    ReplaceAll(text, u"\t", u"<t>");
  } else {
    // Without conversion the characters vanish and no space takes their place: "a", newline, "b"
    // becomes "ab".
    std::erase(text, u'\n');
    std::erase(text, u'\t');
  }
}

// While the control is disabled, every name gives the disabled colour, even an unknown one, so the
// caller's default is not used then.
HtmlColour CPPHtmlDrawer::ColourFromName(std::u16string_view name, HtmlColour default_colour) const {
  if (!enabled) return disabled_colour;
  const auto found = colour_names_.find(std::u16string(name));
  return found == colour_names_.end() ? default_colour : found->second;
}

// Searches in the order of drawing, so where rectangles overlap the one drawn first wins. The
// result is an index into the hot areas of the last drawing and loses its meaning with the next
// one.
int CPPHtmlDrawer::FindHotAreaAt(int x, int y) const {
  for (size_t i = 0; i < hot_areas_.size(); ++i) {
    const HtmlRect& r = hot_areas_[i].rect;
    // All four edges count as inside, so a point shared by two adjoining areas belongs to the
    // earlier one.
    if (r.left <= x && x <= r.right && r.top <= y && y <= r.bottom) return static_cast<int>(i);
  }
  return -1;
}

// Returns 1 only over a link that has a target and when the host did set the link cursor. The
// owner is notified only when the hot link changes, not on each mouse move.
int CPPHtmlDrawer::UpdateHotLinkAt(int x, int y) {
  const int index = FindHotAreaAt(x, y);
  if (index < 0) {
    if (hot_link_ != -2) {
      // -2 stands for no hot link; link numbers start at 0, so it matches none of them. It is
      // stored before the notification, so that a redraw made from there already picks the plain
      // link style.
      hot_link_ = -2;
      if (redraw_window.window && redraw_window.message) {
        host_.SendNotify(redraw_window.window, redraw_window.message, static_cast<std::uintptr_t>(-2),
                         redraw_window.lparam);
      }
    }
    return 0;
  }
  // The redraw below rebuilds the hot areas: keep a copy of the one found.
  const HtmlHotArea area = hot_areas_[index];
  // One link may have several areas, for instance when it wraps. Comparing link numbers and not
  // area indexes avoids a redraw when the mouse moves between parts of the same link.
  if (area.link_number != hot_link_) {
    hot_link_ = area.link_number;
    if (redraw_window.window && redraw_window.message) {
      host_.SendNotify(redraw_window.window, redraw_window.message, static_cast<std::uintptr_t>(hot_link_),
                       redraw_window.lparam);
    }
  }
  return !area.link_text.empty() && host_.SetLinkCursor() ? 1 : 0;
}

// An index out of range, such as the -1 of FindHotAreaAt, is ignored.
void CPPHtmlDrawer::FollowLink(int index) {
  if (index < 0 || index >= static_cast<int>(hot_areas_.size())) return;
  // Works on a copy, because the owner may redraw in response to the calls below, and a redraw
  // clears the hot areas.
  const HtmlHotArea area = hot_areas_[index];
  if (area.link_text.empty()) return;
  if (area.link_kind == 1) {
    host_.OpenUrl(area.link_text);
  } else if (area.link_kind == 2 && link_window.window && link_window.message) {
    // The receiver gets a pointer into the local copy, valid only until this method returns; it
    // must copy the text if it needs it later.
    host_.SendNotify(link_window.window, link_window.message, reinterpret_cast<std::uintptr_t>(area.link_text.c_str()),
                     link_window.lparam);
  }
}

void CPPHtmlDrawer::ClickAt(int x, int y) {
  const int index = FindHotAreaAt(x, y);
  if (index >= 0) FollowLink(index);
}

// Meant to be called once per timer step. Returns 1 if at least one animation reached its next
// frame, so the caller can leave out a redraw otherwise.
int CPPHtmlDrawer::StepAnimations() {
  int changed = 0;
  for (HtmlAnimation& animation : animations_) {
    if (animation.frame_count <= 0) continue;
    // The speed is the number of steps a frame lasts: with 3, the frame changes on every third
    // call; with 0 or 1, on every call. After the last frame it starts again at 0, so four frames
    // run 0, 1, 2, 3, 0.
    if (++animation.ticks >= animation.speed) {
      animation.ticks = 0;
      animation.frame = animation.frame + 1 >= animation.frame_count ? 0 : animation.frame + 1;
      changed = 1;
    }
  }
  return changed;
}

// Id 0 means no resource, and the host is not asked for it.
std::u16string CPPHtmlDrawer::LoadResourceText(int id) { return id == 0 ? std::u16string() : host_.LoadResourceText(id); }

// Gives the second line of the resource: "title", newline, "body", newline, "more" yields "body".
// Text without a newline has no second line and yields an empty string.
std::u16string CPPHtmlDrawer::LoadResourceTextPart(int id) {
  const std::u16string text = LoadResourceText(id);
  const size_t first = text.find(u'\n');
  if (first == std::u16string::npos) return {};
  const size_t next = text.find(u'\n', first + 1);
  // Without a second newline the part runs to the end of the text.
  return text.substr(first + 1, next == std::u16string::npos ? std::u16string::npos : next - first - 1);
}
