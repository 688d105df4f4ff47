// CPPHtmlDrawer's passes and flowing text: runs, style and object tags, lines, wrapping and justification.
#include "torvane/controls/html_text/html_drawer.h"
#include "torvane/controls/html_text/html_markup.h"
#include "torvane/controls/html_text/html_scan.h"

#include <algorithm>

using namespace html_scan;

namespace {

// The characters after which a line may be broken. The character itself stays on the upper line,
// where WrapRun trims it if it is a space.
bool IsBreakCharacter(char16_t c) {
  switch (c) {
    case u' ': case u'-': case u'.': case u',': case u'!': case u':': case u';': case u')': case u'}':
    case u']': case u'?':
      return true;
    default:
      return false;
  }
}

// Counts plain spaces only, the places where justification may add width. Both passes use this
// same count, so that the breaks recorded for a line match those used up while drawing it.
int CountSpaces(std::u16string_view text) { return static_cast<int>(std::count(text.begin(), text.end(), u' ')); }

void ApplyTextTransform(std::u16string& run, int transform) {
  switch (transform) {
    case 1:
      for (char16_t& c : run) c = AsciiUpper(c);
      break;
    case 2:
      for (char16_t& c : run) c = AsciiLower(c);
      break;
    case 3:
      for (size_t i = 0; i < run.size(); ++i) {
        // Looks at the character before, which is a space or not whatever its case, so changing
        // the text in place does no harm: "hELLO wORLD" becomes "Hello World". Each run starts
        // afresh, so a letter right after a tag is capitalised too.
        run[i] = (i == 0 || run[i - 1] == u' ') ? AsciiUpper(AsciiLower(run[i])) : AsciiLower(run[i]);
      }
      break;
    default:
      break;
  }
}

// br=2 and t=3: the parameters after the "=".
std::u16string_view CountText(std::u16string_view params) { return params.empty() ? params : params.substr(1); }

}  // namespace

// Must run before DrawMeasuredHtml, which replays the lines, boxes and prepared text recorded
// here. The text is copied, so the caller need not keep it. The canvas pointer is held only for
// the length of the pass.
void CPPHtmlDrawer::MeasureHtml(HtmlCanvas& canvas, std::u16string_view text, HtmlSize& size) {
  canvas_ = &canvas;
  canvas.SetJustification(0, 0);
  prepared_.assign(text);
  PrepareSourceText(prepared_);
  size = {};
  if (!prepared_.empty()) {
    measuring_ = true;
    tables_.clear();
    table_cells_ = 0;
    // A max_width of 0 gives a box without width, which the flow code takes as "do not wrap".
    LayoutDocument(size, HtmlRect{0, 0, max_width, 0});
    // Text that takes up no room at all is dropped, so that drawing returns at once.
    if (size.cx == 0 && size.cy == 0) {
      prepared_.clear();
    } else {
      // Content wider than the limit, such as a wide picture, is reported at the limit. The extra
      // pixel comes after that: with a limit of 200 and content of 230, the width returned is 201.
      if (max_width != 0 && max_width < size.cx) size.cx = max_width;
      ++size.cx;
      ++size.cy;
    }
  } else {
    hot_areas_.clear();
    lines_.clear();
    animations_.clear();
    tables_.clear();
  }
  canvas_ = nullptr;
}

// May be called repeatedly after one measuring pass, and with a rectangle of another width: the
// line records and flow boxes are only read here.
void CPPHtmlDrawer::DrawMeasuredHtml(HtmlCanvas& canvas, const HtmlRect& rect) {
  // Hot areas describe the last drawing only: a redraw replaces them instead of adding to them.
  hot_areas_.clear();
  if (prepared_.empty()) return;
  canvas_ = &canvas;
  measuring_ = false;
  HtmlSize unused;
  LayoutDocument(unused, rect);
  canvas_ = nullptr;
}

// Runs one pass, measuring or drawing, over the prepared text, which it cuts into stretches of
// flowing text and whole tables laid out one below the other. Both passes must go through the text
// in the same order, because their records are matched by number alone.
void CPPHtmlDrawer::LayoutDocument(HtmlSize& size, HtmlRect rect) {
  hot_areas_.clear();
  if (measuring_) {
    // Only measuring starts new records; drawing still needs the old ones.
    lines_.clear();
    animations_.clear();
    flow_boxes_.clear();
  }
  // The numbering starts again in both passes, so that the nth line or link met while drawing is
  // the nth one measured. Counters that start at -1 are raised before use, which makes the first
  // number 0.
  flow_box_number_ = -1;
  line_number_ = 0;
  table_number_ = -1;
  table_depth_ = 0;
  link_counter_ = -1;
  animation_counter_ = -1;
  style_stack_.clear();
  ResetCurrentStyle();
  ApplyNamedStyle(u"body", style_);
  canvas_->BeginPass();
  // Selecting the style also loads the font metrics, which the first line needs.
  SelectCurrentStyle();

  size = {};
  const std::u16string_view text = prepared_;
  size_t pos = 0;
  // Widths combine by maximum and heights add up: parts of 120 by 20 and 80 by 40 make 120 by 60.
  // The top moves down only while drawing, as measured parts need no position.
  const auto add = [&](const HtmlSize& part) {
    size.cx = std::max(size.cx, part.cx);
    size.cy += part.cy;
    if (!measuring_) rect.top += part.cy;
  };
  while (pos < text.size()) {
    const size_t table = html_markup::FindTagFrom(text, u"table", pos);
    const size_t segment_end = table == html_markup::npos ? text.size() : table;
    if (segment_end > pos) {
      HtmlSize part;
      ProcessFlowText(part, text.substr(pos, segment_end - pos), rect);
      add(part);
    }
    if (table == html_markup::npos) break;
    const size_t end = html_markup::FindElementEnd(text, u"table", table, true);
    HtmlSize part;
    ProcessTable(part, text.substr(table, end - table), rect);
    add(part);
    pos = end;
  }
  // Leaves the caller's canvas without the extra spacing of the last justified line.
  canvas_->SetJustification(0, 0);
  canvas_->EndPass();
  style_stack_.clear();
}

// Settles the box of the segment before laying it out. Measuring stores the box under the
// segment's number and drawing fetches it again, so both passes break lines at the same places.
void CPPHtmlDrawer::ProcessFlowText(HtmlSize& size, std::u16string_view text, const HtmlRect& rect) {
  segment_shadow_colour_ = enabled ? shadow_colour : disabled_colour;
  const size_t number = static_cast<size_t>(++flow_box_number_);
  if (measuring_) {
    box_ = FlowBox{rect.Width(), max_width != 0 && rect.Width() != 0};
    // Rules need a box to take shares of: at least one pixel when nothing else is there.
    if (!box_.wraps) {
      // Only a segment with a rule needs a width here, and finding it costs an additional layout.
      // If the widest line of text is 140 pixels, a rule of 50 percent becomes 70 wide.
      box_.width = text.find(u"<hr") == std::u16string_view::npos ? 0 : std::max(1, NaturalFlowWidth(text, rect));
    }
    if (flow_boxes_.size() <= number) flow_boxes_.resize(number + 1);
    flow_boxes_[number] = box_;
  } else if (number < flow_boxes_.size()) {
    box_ = flow_boxes_[number];
  } else {
    box_ = FlowBox{rect.Width(), max_width != 0 && rect.Width() != 0};
  }
  LayOutFlow(size, text, rect);
}

// The width of the segment's widest line with every rule in percent taking no room; the layout it made is undone.
int CPPHtmlDrawer::NaturalFlowWidth(std::u16string_view text, const HtmlRect& rect) {
  // The trial run below changes the style, the line records and the counters that the real layout
  // starts from, so they are kept here and put back afterwards.
  const HtmlStyle style = style_;
  const std::vector<HtmlStyle> style_stack = style_stack_;
  const int line_number = line_number_;
  const int link_counter = link_counter_;
  const size_t animations = animations_.size();
  // With a box width of 0, a rule in percent gets no width, and BreaksBefore does not break lines.
  box_ = FlowBox{};
  HtmlSize natural;
  LayOutFlow(natural, text, rect);
  style_ = style;
  style_stack_ = style_stack;
  line_number_ = line_number;
  lines_.resize(static_cast<size_t>(line_number));
  link_counter_ = link_counter;
  animations_.resize(animations);
  // The canvas still has the style the trial ended with.
  SelectCurrentStyle();
  return natural.cx;
}

// Splits the segment at each "<" into a run of text and the tag after it, and handles them in that
// order, so a tag affects only the text behind it. The size is the widest line and the distance y_
// has moved.
void CPPHtmlDrawer::LayOutFlow(HtmlSize& size, std::u16string_view text, const HtmlRect& rect) {
  size = {};
  // HandleRun and HandleTag reach the size through this member. The previous pointer is put back
  // at the end, so none is left to a size that no longer exists.
  HtmlSize* const outer_size = segment_size_;
  segment_size_ = &size;
  rect_ = rect;
  y_ = rect.top;
  // BeginLine reads the rectangle, so rect_ is set before.
  x_ = BeginLine(rect.left);
  line_start_x_ = x_;

  // Every segment opens and closes a body: the "body" rule on entry, the style restored on exit.
  HandleTag(u"body", {});
  size_t pos = 0;
  size_t next_gt = 0;
  bool no_more_gt = false;
  while (pos < text.size()) {
    const size_t lt = text.find(u'<', pos);
    std::u16string_view name;
    std::u16string_view params;
    if (lt == std::u16string_view::npos) {
      run_.assign(text.substr(pos));
      pos = text.size();
    } else {
      run_.assign(text.substr(pos, lt - pos));
      // A doubled "<", or one at the very end of the text, is a literal "<": "a<<b" gives the runs
      // "a<" and "b". No tag follows, so the name stays empty and HandleTag returns at once.
      if (lt + 1 >= text.size() || text[lt + 1] == u'<') {
        run_ += u'<';
        pos = lt + 2;
      } else {
        // The last ">" found is still the next one as long as it lies behind this "<", and once
        // none is left the search is not repeated. That keeps the work linear for text with many
        // "<".
        if (!no_more_gt && next_gt <= lt) {
          next_gt = text.find(u'>', lt + 1);
          no_more_gt = next_gt == std::u16string_view::npos;
        }
        if (no_more_gt || next_gt == lt + 1) {
          pos = lt + 1;  // a "<" without ">" is dropped; "<>" leaves its ">" as text
        } else {
          html_markup::SplitTag(text.substr(lt + 1, next_gt - lt - 1), name, params);
          pos = next_gt + 1;
        }
      }
    }
    HandleRun(run_);
    HandleTag(name, params);
  }
  HandleTag(u"/body", {});

  // Closes a last line that has content. After a final br the pen is still at the line's start, so
  // no empty line is added. This line is not justified, as it ends the text.
  if (x_ != line_start_x_) {
    line_.justify = 0;
    BreakLine(size, 1);
  }
  canvas_->SetJustification(0, 0);
  size.cy = y_ - rect.top;
  segment_size_ = outer_size;
}

// Each turn places one part of the run on the current line and, if text is left, starts the next
// line. Measuring only adds to the line record; drawing puts the text at the place computed from
// that record.
void CPPHtmlDrawer::HandleRun(std::u16string& run) {
  if (run.empty()) return;
  ApplyTextTransform(run, style_.text_transform);
  while (!run.empty()) {
    // Widths are compared without justification, as they were when measuring; with stretched
    // spaces the drawing pass could break lines elsewhere.
    canvas_->SetJustification(0, 0);
    const HtmlSize extent = canvas_->MeasureText(run);
    int w = extent.cx;
    const int top = AlignRunVertically(y_, extent.cy);
    const int room = RoomLeft();
    if (Wraps() && w > room) {
      // WrapRun may hand back an empty part, which also means that the run waits for the next
      // line.
      WrapRun(run, part_, w, room);
    } else if (!Wraps() && BreaksBefore(w)) {
      part_.clear();  // the whole run goes to the next line
      w = 0;
    } else {
      part_.swap(run);
      run.clear();
    }
    // Measuring moves on by the natural width, drawing by the width including stretched spaces,
    // which is set below.
    int advance = w;
    if (measuring_) {
      line_.horizontal_align = style_.horizontal_align;
      line_.break_count += CountSpaces(part_);
    } else if (w != 0) {
      // The width equals all that is left of the line, so this is its last part. Its trailing
      // space is cut, so that the visible text ends at the edge and the space takes no share of
      // the stretch. With room for 100 and a part of 80 that includes a space of 4, 24 pixels are
      // spread over the remaining spaces.
      if (w == content_left_ && !part_.empty() && part_.back() == u' ') {
        const size_t kept = TrimRight(part_).size();
        part_.resize(kept);
        breaks_left_ = CountSpaces(part_);
        content_left_ -= w - canvas_->MeasureText(part_).cx;
      }
      // Worked out again for each part: the room still free minus the natural width still to come,
      // spread over the spaces still to come. With 200 free, 170 to come and 6 spaces, each space
      // gains 5 pixels.
      if (line_.horizontal_align == 3 && line_.justify) canvas_->SetJustification(room - content_left_, breaks_left_);
      content_left_ -= w;
      // Measured again because justification has changed the width; the hot area, the overline and
      // the next part depend on it.
      const HtmlSize drawn = canvas_->MeasureText(part_);
      advance = drawn.cx;
      RecordHotArea(HtmlRect{x_, top, x_ + drawn.cx, top + extent.cy});
      canvas_->DrawRun(x_, top, part_);
      breaks_left_ -= CountSpaces(part_);
      if (style_.overline) {
        canvas_->StrokeLine(style_.weight < 700 ? 1 : 2, x_, top, x_ + drawn.cx, top, style_.text_colour, 1);
      }
    }
    x_ += advance;
    if (!run.empty()) {
      // The line ended for lack of room and not by a br, so it may be stretched.
      line_.justify = 1;
      BreakLine(*segment_size_, 1);
    }
  }
}

// Moves what fits from the front of the run into the part. The run must not be empty. At the start
// of a line at least one character is taken, which is what makes the loop in HandleRun end.
void CPPHtmlDrawer::WrapRun(std::u16string& run, std::u16string& part, int& part_width, int room) {
  const int fit = std::max(0, canvas_->FitCount(run, room));
  size_t cut = std::u16string::npos;
  // The index equal to the fitting count is one past the text that fits. Including it lets the
  // space right after a fitting word serve as the break.
  const size_t last_candidate = std::min<size_t>(static_cast<size_t>(fit), run.size() - 1);
  for (size_t i = 1; i <= last_candidate; ++i) {
    // Marks in a row stay together: "account..." never leaves a lone "." for the next line.
    const bool mark_follows = run[i] != u' ' && i + 1 < run.size() && run[i + 1] != u' ' && IsBreakCharacter(run[i + 1]);
    // Later matches replace earlier ones, so the last possible break wins. For "one two three"
    // with 9 characters fitting, the cut is at 7: "one two" stays and "three" moves down.
    if (IsBreakCharacter(run[i]) && !mark_follows) cut = i;
  }
  if (cut != std::u16string::npos) {
    part.assign(TrimRight(std::u16string_view(run).substr(0, cut + 1)));
    const std::u16string_view rest = TrimLeft(std::u16string_view(run).substr(cut + 1));
    run.erase(0, run.size() - rest.size());
  } else if (x_ == line_start_x_) {
    // Nothing else on the line: cut inside the word, at least one character.
    const size_t take = run.size() == 1 ? 1 : std::max<size_t>(1, std::min<size_t>(fit, run.size()));
    part.assign(run, 0, take);
    run.erase(0, take);
  } else {
    // The line already holds something and no break was found, so the run stays untouched.
    // HandleRun starts a new line and calls again from there, where a word may be cut.
    part.clear();
    part_width = 0;
    return;
  }
  part_width = canvas_->MeasureText(part).cx;
}

// Object tags act at once and leave the style stack alone. Style tags save the current style,
// change it and select it on the canvas; their closing tags bring the saved one back.
void CPPHtmlDrawer::HandleTag(std::u16string_view name, std::u16string_view params) {
  if (name.empty()) return;
  bool closing = false;
  style_.name.clear();
  // The style name is written straight into the current style, so the copy pushed by
  // SaveOrRestoreStyle carries the name its closing tag must match.
  const int kind = FindTag(name, style_.name, closing);
  if (kind == 0) return;
  if (style_.name.empty()) {
    switch (kind) {
      case 6:
        DrawRule(params);
        break;
      case 7:
        line_.justify = 0;
        // The number of breaks comes from the text and is held between 1 and a fixed limit.
        BreakLine(*segment_size_, Clamp(ConvertLength(1, CountText(params), false), 1, html_limits::kRepeatCount));
        break;
      case 8:
        AdvanceToTabStop(Clamp(ConvertLength(1, CountText(params), false), 0, html_limits::kRepeatCount));
        break;
      case 17:
      case 18:
      case 19:
        DrawPictureTag(kind, params);
        break;
      case 20:
        DrawResourceString(params);
        break;
      default:
        break;
    }
    return;
  }
  // The style is saved before the tag changes it. If nothing was saved or restored, the canvas
  // still has the right style and is left alone.
  if (!SaveOrRestoreStyle(closing)) return;
  if (!closing) ApplyStyleTag(kind, params);
  SelectCurrentStyle();
}

void CPPHtmlDrawer::ApplyStyleTag(int kind, std::u16string_view params) {
  size_t pos = 0;
  std::u16string_view name;
  std::u16string_view value;
  switch (kind) {
    case 1:
      // Doubles the weight up to 900: 400 becomes 800, and a nested bold gives 900.
      style_.weight = std::min(style_.weight * 2, 900);
      break;
    case 2:
      // Toggles instead of setting, so an i tag inside italic text gives upright text; underline
      // and strikeout behave alike.
      style_.italic = !style_.italic;
      break;
    case 3:
      style_.underline = !style_.underline;
      break;
    case 4:
      style_.strikeout = !style_.strikeout;
      break;
    case 5:
      while (ReadAttribute(params, pos, name, value)) {
        if (name == u"face") {
          if (!value.empty()) style_.face = std::u16string(value);
        } else if (name == u"size") {
          style_.font_size = Clamp(ConvertLength(style_.font_size, value, true), 1, html_limits::kFontSize);
        } else if (name == u"color") {
          style_.text_colour = enabled ? ParseColor(style_.text_colour, value) : disabled_colour;
        } else if (name == u"style") {
          ApplyFontStyleLetters(value, style_);
        } else if (name == u"weight") {
          // Put into the form of a declaration, so that the attribute is read by the same code as
          // a style sheet.
          std::u16string declaration = u"font-weight:";
          declaration += value;
          ApplyStyleDeclarations(declaration, style_);
        } else if (name == u"bkgnd") {
          // No background is painted while disabled, whatever colour is given.
          if (value.empty() || value == u"transparent" || !enabled) {
            style_.background_mode = 1;
          } else {
            style_.background_mode = 2;
            style_.background_colour = ParseColor(style_.background_colour, value);
          }
        }
      }
      break;
    case 9:
    case 10:
    case 11:
    case 12:
      // Gives 0 for left, 1 for center, 2 for right and 3 for justify, the values BeginLine and
      // HandleRun test.
      style_.horizontal_align = kind - 9;
      break;
    case 13:
      style_.vertical_align = 3;
      break;
    case 14:
      style_.vertical_align = 0;
      break;
    case 15:
      style_.vertical_align = 1;
      break;
    case 16:
      style_.vertical_align = 2;
      break;
    case 21: {
      // The rule named by the tag itself: the style name of these tags is the tag.
      const std::u16string selector = style_.name;
      // The selector is a copy, so it does not refer to a string inside the style being changed.
      ApplyNamedStyle(selector, style_);
      break;
    }
    case 22:
      while (ReadAttribute(params, pos, name, value)) {
        // Several class attributes are applied in turn, so a later rule can override an earlier
        // one.
        if (name != u"class") continue;
        std::u16string selector = u".";
        selector += value;
        ApplyNamedStyle(selector, style_);
      }
      break;
    case 23:
      // Drops the target of an enclosing link. If the tag names none itself, the target stays
      // empty, and FollowLink does nothing for it.
      style_.link_kind = 2;
      style_.link_target.clear();
      while (ReadAttribute(params, pos, name, value)) {
        if (name == u"href") {
          style_.link_kind = 1;
          style_.link_target = std::u16string(value);
        } else if (name == u"msg") {
          style_.link_kind = 2;
          style_.link_target = std::u16string(value);
        }
      }
      // Each opening link tag gets the next number, in both passes alike. That lets the number
      // remembered from the last drawing pick the hover style in the next one.
      ++link_counter_;
      ApplyNamedStyle(link_counter_ == hot_link_ ? u"a:hover" : u"a:link", style_);
      break;
    default:
      break;
  }
}

// A sign holds for the next known letter only, after which letters switch on again: "b-iu" sets
// bold, clears italic and sets underline. Unknown letters are skipped and leave the sign waiting.
void CPPHtmlDrawer::ApplyFontStyleLetters(std::u16string_view value, HtmlStyle& style) const {
  bool on = true;
  for (char16_t c : value) {
    switch (c) {
      case u'+':
        on = true;
        continue;
      case u'-':
        on = false;
        continue;
      case u'b':
        style.weight = on ? 700 : 400;
        break;
      case u'i':
        style.italic = on;
        break;
      case u'u':
        style.underline = on;
        break;
      case u's':
        style.strikeout = on;
        break;
      case u'o':
        style.overline = on;
        break;
      default:
        continue;
    }
    on = true;
  }
}

void CPPHtmlDrawer::DrawRule(std::u16string_view params) {
  // Works on a copy, so that the "hr" rule does not change the text that follows.
  HtmlStyle rule = style_;
  rule.border_width = 1;
  ApplyNamedStyle(u"hr", rule);
  // The thickness is 1 unless the "hr" rule or, after it, the size attribute says otherwise.
  int thickness = rule.border_width;
  HtmlColour colour = rule.text_colour;
  int percent = 100;
  bool in_percent = true;
  int width = 0;
  size_t pos = 0;
  std::u16string_view name;
  std::u16string_view value;
  while (ReadAttribute(params, pos, name, value)) {
    if (name == u"width") {
      if (!value.empty() && value.back() == u'%') {
        in_percent = true;
        percent = Clamp(LeadingDecimal(value), 0, 1000);
      } else {
        in_percent = false;
        width = Clamp(ConvertLength(0, value, false), 0, html_limits::kBoxSize);
      }
    } else if (name == u"size") {
      thickness = Clamp(ConvertLength(thickness, value, false), 0, html_limits::kBorderWidth);
    } else if (name == u"color") {
      colour = enabled ? ParseColor(colour, value) : disabled_colour;
    }
  }
  // A rule in percent takes its share of the segment's box, never more than the whole box.
  const int advance = in_percent ? std::min(html_scan::MulDiv(box_.width, percent, 100), box_.width) : width;
  if (BreaksBefore(advance)) {
    line_.justify = 1;
    BreakLine(*segment_size_, 1);
  }
  if (measuring_) {
    if (in_percent) line_.percent_width = std::min(line_.percent_width + percent, html_limits::kLength);
    // The line is 8 pixels higher than the rule is thick; drawing centres the rule in it.
    line_.height = std::max(line_.height, thickness + 8);
    line_.horizontal_align = style_.horizontal_align;
  } else {
    const int y = y_ + line_.height / 2;
    canvas_->StrokeLine(thickness, x_, y, x_ + advance, y, colour, 1);
  }
  x_ += advance;
}

// The loaded string is placed as one piece: it is neither wrapped nor searched for tags. An id of
// 0 or an empty string leaves the line as it was.
void CPPHtmlDrawer::DrawResourceString(std::u16string_view params) {
  int id = 0;
  size_t pos = 0;
  std::u16string_view name;
  std::u16string_view value;
  while (ReadAttribute(params, pos, name, value)) {
    if (name == u"idres" || name == u"iddll") id = ConvertLength(0, value, false);
  }
  if (id == 0) return;
  const std::u16string text = LoadResourceText(id);
  if (text.empty()) return;
  const HtmlSize extent = canvas_->MeasureText(text);
  const int top = AlignRunVertically(y_, extent.cy);
  if (measuring_) {
    line_.horizontal_align = style_.horizontal_align;
  } else {
    RecordHotArea(HtmlRect{x_, top, x_ + extent.cx, top + extent.cy});
    canvas_->DrawRun(x_, top, text);
  }
  x_ += extent.cx;
}

// A closing tag restores a style only if the top entry was saved under the same name; otherwise it
// is ignored and the stack stays as it is. Returns whether the stack changed.
bool CPPHtmlDrawer::SaveOrRestoreStyle(bool closing) {
  if (!closing) {
    // Deeper nesting than this is ignored rather than saved without end.
    if (style_stack_.size() >= static_cast<size_t>(html_limits::kStyleDepth)) return false;
    style_stack_.push_back(style_);
    return true;
  }
  bool restored = false;
  if (!style_stack_.empty() && style_stack_.back().name == style_.name) {
    style_ = std::move(style_stack_.back());
    style_stack_.pop_back();
    restored = true;
  }
  style_.name.clear();
  return restored;
}

// Keeps the metrics in step with the selected font. It must follow a change of the current style,
// or lines would be measured and aligned with the old font.
void CPPHtmlDrawer::SelectCurrentStyle() {
  canvas_->SelectStyle(style_);
  metrics_ = canvas_->Metrics();
}

// Returns the x position where the line starts. Measuring opens an empty record and starts at the
// left; drawing loads the finished record, whose width gives the shift for centred and
// right-aligned lines.
int CPPHtmlDrawer::BeginLine(int left) {
  if (measuring_) {
    line_ = HtmlLine{};
    line_.horizontal_align = style_.horizontal_align;
    if (lines_.size() <= static_cast<size_t>(line_number_)) lines_.resize(line_number_ + 1);
    return left;
  }
  if (static_cast<size_t>(line_number_) < lines_.size()) {
    line_ = lines_[line_number_];
  } else {
    // More lines than the measuring pass recorded: go on in the font's height, never past the records.
    line_ = HtmlLine{};
    line_.height = metrics_.height;
    line_.descent = metrics_.descent;
    line_.horizontal_align = style_.horizontal_align;
  }
  const int available = rect_.Width();
  if (line_.horizontal_align == 3 && line_.justify) {
    canvas_->SetJustification(available - line_.width, line_.break_count);
  } else {
    canvas_->SetJustification(0, 0);
  }
  // From here on, these hold the natural width and the spaces of the line not drawn yet; HandleRun
  // counts them down.
  content_left_ = line_.width;
  breaks_left_ = line_.break_count;
  switch (line_.horizontal_align) {
    case 1:
      // With 200 available and a line of 120, a centred line starts 40 from the left and a
      // right-aligned one 80.
      return left + (available - line_.width) / 2;
    case 2:
      return left + available - line_.width;
    default:
      return left;
  }
}

// Turns negative once the pen is past the right edge.
int CPPHtmlDrawer::RoomLeft() const { return rect_.left + rect_.Width() - x_; }

bool CPPHtmlDrawer::Wraps() const { return box_.wraps && rect_.Width() != 0; }

bool CPPHtmlDrawer::BreaksBefore(int width) const {
  // The first item on a line stays there however wide it is; otherwise it would be moved on to a
  // new line without end.
  if (x_ == line_start_x_) return false;
  if (Wraps()) return width > RoomLeft();
  // Without wrapping, only a segment with rules has a box width, so other text is not broken for
  // its width.
  return box_.width != 0 && width > box_.width - (x_ - line_start_x_);
}

void CPPHtmlDrawer::BreakLine(HtmlSize& size, int count) {
  count = Clamp(count, 1, html_limits::kRepeatCount);
  if (measuring_) {
    // A line without content gets the height of the current font, so that an empty line still
    // takes up space.
    if (line_.height == 0) line_.height = metrics_.height;
    size.cx = std::max(size.cx, x_ - rect_.left);
    line_.width = x_ - rect_.left;
    // Until now the height covered the part above the baseline and the descent was kept apart. The
    // stored height is the sum, which the drawing pass relies on.
    line_.height += line_.descent;
    if (lines_.size() <= static_cast<size_t>(line_number_)) lines_.resize(line_number_ + 1);
    lines_[line_number_] = line_;
  }
  // Several breaks move the pen by as many line heights but use one record: three breaks at a
  // height of 16 move it 48 down and raise the line number by one.
  y_ += count * line_.height;
  ++line_number_;
  x_ = BeginLine(rect_.left);
  line_start_x_ = x_;
}

// While measuring, collects the largest extent above and below the baseline: a run 15 high with an
// ascent of 12 asks for 12 and 3. While drawing, returns the top for the run within the finished
// line.
int CPPHtmlDrawer::AlignRunVertically(int top, int height) {
  if (measuring_) {
    line_.descent = std::max(line_.descent, height - metrics_.ascent);
    line_.height = std::max(line_.height, metrics_.ascent);
    return top;
  }
  switch (style_.vertical_align) {
    case 0:
      return top;
    case 1:
      return top + (line_.height - metrics_.height) / 2;
    case 2:
      return top + line_.height - metrics_.ascent;
    default:
      // Puts runs of different fonts on one baseline. In a line of 20 with a descent of 4, ascents
      // of 12 and 8 start at 4 and 8, and both baselines lie at 16.
      return top + line_.height - metrics_.ascent - line_.descent;
  }
}

int CPPHtmlDrawer::AlignObjectVertically(int top, int height) {
  if (measuring_) {
    // An object adds nothing to the descent, so by default it stands on the baseline with the
    // descent of the text below it.
    line_.height = std::max(line_.height, height);
    return top;
  }
  switch (style_.vertical_align) {
    case 0:
      return top;
    case 1:
      return top + (line_.height - height) / 2;
    case 2:
      return top + line_.height - height;
    default:
      return top + line_.height - line_.descent - height;
  }
}

// With stops every 32 pixels, one tab from 50 leads to 64 and two lead to 96; from 64, one leads
// to 96. A tab size below 1 counts as 1, which also keeps the division valid.
void CPPHtmlDrawer::AdvanceToTabStop(int count) {
  if (count == 0) count = 1;
  const int tab = std::max(1, tab_size);
  const int offset = x_ - rect_.left;
  // Off a stop, the next stop is the first of the count; on one, every stop of the count lies ahead.
  if (offset % tab != 0) {
    x_ = rect_.left + (offset / tab + 1) * tab;
    --count;
  }
  x_ += count * tab;
}

void CPPHtmlDrawer::RecordHotArea(const HtmlRect& rect) {
  // Positions are final only while drawing. Each drawn part of a link adds its own area, so a link
  // wrapped over two lines has two areas with the same number.
  if (style_.link_kind == 0 || measuring_) return;
  hot_areas_.push_back(HtmlHotArea{rect, style_.link_kind, link_counter_, style_.link_target});
}
