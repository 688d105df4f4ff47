// CPPHtmlDrawer: lays out and draws a small HTML subset (style and object tags, tables, pictures, entities, a style
// sheet) onto an HtmlCanvas. A measuring pass records lines, tables and animations; drawing passes replay them into a
// rectangle and record the hot areas of links.
#pragma once

#include "torvane/controls/html_text/html_canvas.h"
#include "torvane/controls/html_text/html_types.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct HtmlNotifySlot {
  std::uintptr_t window = 0;
  unsigned message = 0;
  std::intptr_t lparam = 0;
};

struct HtmlTagInfo {
  int kind = 0;
  std::u16string style_name;
};

struct HtmlImageAttributes {
  int index = 0;
  int resource_id = 0;
  int library_id = 0;
  std::uint64_t handle = 0;
  std::u16string file;
  std::u16string library;
  HtmlColour mask_colour = 0xFF00FF;
  bool masked = false;
  int style = 0;
  int hot_style = 0;
  int item_width = 0;
  int item_height = 0;
  int width = 100;
  bool width_percent = true;
  int height = 100;
  bool height_percent = true;
  int speed = 0;
};

class CPPHtmlDrawer {
 public:
  explicit CPPHtmlDrawer(HtmlDrawerHost& host);
  virtual ~CPPHtmlDrawer() = default;
  CPPHtmlDrawer(const CPPHtmlDrawer&) = delete;
  CPPHtmlDrawer& operator=(const CPPHtmlDrawer&) = delete;

  // Passes.
  void MeasureHtml(HtmlCanvas& canvas, std::u16string_view text, HtmlSize& size);
  void DrawMeasuredHtml(HtmlCanvas& canvas, const HtmlRect& rect);

  // Links and animation.
  int UpdateHotLinkAt(int x, int y);
  int FindHotAreaAt(int x, int y) const;
  void FollowLink(int index);
  void ClickAt(int x, int y);
  int StepAnimations();

  HtmlColour ColourFromName(std::u16string_view name, HtmlColour default_colour) const;
  std::u16string LoadResourceText(int id);
  std::u16string LoadResourceTextPart(int id);

  // Style sheet.
  void LoadStyleSheet(const std::u16string* text);
  void LoadDefaultStyleSheet();
  void PutStyleRule(std::u16string_view selector, std::u16string_view declarations);
  const std::u16string* FindStyleRule(std::u16string_view selector) const;
  void ApplyNamedStyle(std::u16string_view selector, HtmlStyle& style);
  void ApplyStyleDeclarations(std::u16string_view declarations, HtmlStyle& style);
  void ResetCurrentStyle();
  int ConvertLength(int current, std::u16string_view text, bool font_size);
  HtmlColour ParseColor(HtmlColour current, std::u16string_view text) const;
  int ParseBackgroundEffect(int current, std::u16string_view text);
  int FindTag(std::u16string_view tag, std::u16string& style_name, bool& closing) const;
  void PrepareSourceText(std::u16string& text) const;

  // Settings the owner writes.
  HtmlNotifySlot redraw_window;
  HtmlNotifySlot link_window;
  int enabled = 1;
  HtmlColour disabled_colour = 0;
  int max_width = 0;
  int newline_conversion = 1;
  int tab_size = 32;
  int shadow_offset_x = 4;
  int shadow_offset_y = 4;
  int shadow_blur_x = 7;
  int shadow_blur_y = 7;
  int shadow_darkness = 50;
  int gradient_shadow = 1;
  HtmlColour shadow_colour = 0x7F7F7F;

  // What the passes recorded, for owners and tests.
  const std::vector<HtmlHotArea>& hot_areas() const { return hot_areas_; }
  const std::vector<HtmlLine>& lines() const { return lines_; }
  const std::vector<HtmlTableLayout>& table_layouts() const { return tables_; }
  const std::vector<HtmlAnimation>& animations() const { return animations_; }
  const std::u16string& prepared_text() const { return prepared_; }
  const HtmlStyle& current_style() const { return style_; }
  HtmlStyle& current_style() { return style_; }
  int hot_link() const { return hot_link_; }
  size_t style_rule_count() const { return style_sheet_.size(); }

 private:
  // Document and flowing text.
  void LayoutDocument(HtmlSize& size, HtmlRect rect);
  void ProcessFlowText(HtmlSize& size, std::u16string_view text, const HtmlRect& rect);
  void LayOutFlow(HtmlSize& size, std::u16string_view text, const HtmlRect& rect);
  int NaturalFlowWidth(std::u16string_view text, const HtmlRect& rect);
  void HandleRun(std::u16string& run);
  void HandleTag(std::u16string_view name, std::u16string_view params);
  void ApplyStyleTag(int kind, std::u16string_view params);
  void ApplyFontStyleLetters(std::u16string_view value, HtmlStyle& style) const;
  void DrawRule(std::u16string_view params);
  void DrawResourceString(std::u16string_view params);
  bool SaveOrRestoreStyle(bool closing);
  void SelectCurrentStyle();
  int BeginLine(int left);
  // What the current line has left of the rectangle's width.
  int RoomLeft() const;
  // Whether the current segment's text wraps at the rectangle's width.
  bool Wraps() const;
  // Whether an item of this width starts a new line because it does not fit beside what the line holds.
  bool BreaksBefore(int width) const;
  void BreakLine(HtmlSize& size, int count);
  int AlignRunVertically(int top, int height);
  int AlignObjectVertically(int top, int height);
  void AdvanceToTabStop(int count);
  void RecordHotArea(const HtmlRect& rect);
  void WrapRun(std::u16string& run, std::u16string& part, int& part_width, int room);

  // Tables.
  void ProcessTable(HtmlSize& size, std::u16string_view table, const HtmlRect& rect);
  void ProcessTableRow(std::u16string_view row, const HtmlRect& content, HtmlTableLayout& layout, int row_number);
  void ProcessTableCell(std::u16string_view cell, const HtmlRect& rect, HtmlTableCell& cell_record);
  void ParseTableAttributes(std::u16string_view params, bool table, HtmlStyle& style, int& column_span,
                            int& row_span);
  void CountTableGrid(std::u16string_view table, int& rows, int& columns);
  void LayoutTableGrid(HtmlTableLayout& layout);
  void DrawBackgroundImage(const HtmlRect& rect, std::u16string_view text);

  // Pictures.
  void DrawPictureTag(int kind, std::u16string_view params);
  void ParseImageAttributes(std::u16string_view params, HtmlImageAttributes& attributes);
  int ParseImageStyle(std::u16string_view value) const;

  void FillTagTable();
  void FillEntityTable();
  void FillColourNames();

  HtmlDrawerHost& host_;
  HtmlCanvas* canvas_ = nullptr;
  std::u16string prepared_;
  std::unordered_map<std::u16string, HtmlTagInfo> tags_;
  std::vector<std::pair<std::u16string, std::u16string>> entities_;  // ascending by entity text
  std::unordered_map<std::u16string, HtmlColour> colour_names_;
  std::map<std::u16string, std::u16string> style_sheet_;
  std::u16string style_sheet_text_;

  HtmlStyle style_;
  std::vector<HtmlStyle> style_stack_;

  bool measuring_ = false;
  HtmlRect rect_;
  HtmlLine line_;
  std::vector<HtmlLine> lines_;
  int line_number_ = 0;
  HtmlFontMetrics metrics_;
  std::vector<HtmlTableLayout> tables_;
  int table_number_ = -1;
  int table_depth_ = 0;
  int table_cells_ = 0;

  std::vector<HtmlHotArea> hot_areas_;
  int hot_link_ = -2;
  int link_counter_ = -1;
  int animation_counter_ = -1;
  std::vector<HtmlAnimation> animations_;

  // The box each segment of flowing text is laid out in, recorded when measuring and replayed when drawing: rules in
  // percent take their share of its width, and text wraps in it, alike in both passes whatever rectangle the owner
  // draws into. A segment that does not wrap is as wide as its widest line when its rules take no room.
  struct FlowBox {
    int width = 0;
    bool wraps = false;
  };
  std::vector<FlowBox> flow_boxes_;
  int flow_box_number_ = -1;
  FlowBox box_;

  // Pen state of the flowing text being processed.
  int x_ = 0;
  int y_ = 0;
  int line_start_x_ = 0;
  int content_left_ = 0;
  int breaks_left_ = 0;
  HtmlColour segment_shadow_colour_ = 0;
  HtmlSize* segment_size_ = nullptr;
  std::u16string run_;
  std::u16string part_;
};
