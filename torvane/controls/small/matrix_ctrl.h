// JMatrixCtrl: text lines shown page by page over falling green characters. Each line of a page is revealed behind
// a block cursor sweeping its row while the characters flicker through random glyphs before settling; the finished
// page is held, then the next one follows. A line whose first character has the code 1 is a page marker: the rest of
// it, trimmed, is how many seconds the page before it stays.
#pragma once

#include "platform/ui/gdi.h"
#include "platform/ui/wnd.h"

#include <optional>
#include <random>
#include <vector>

class JMatrixCtrl : public CWnd {
 public:
  // The timers: next page, reveal, cursor sweep, rain, streams while a page is held.
  enum Timer : UINT_PTR { kPageTimer = 0, kRevealTimer = 1, kCursorTimer = 2, kRainTimer = 3, kStreamTimer = 4 };
  static constexpr WCHAR kMarker = 1;

  JMatrixCtrl();
  ~JMatrixCtrl() override;

  virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  // The owner appends the lines, then sets the page last line to their number so that the first page starts at 0.
  void AddLine(const CString& line) { lines_.push_back(line); }
  const std::vector<CString>& Lines() const { return lines_; }
  void SetPageLastLine(int line) { page_last_ = line; }
  // Restarts the random sequence (the constructor seeds it with the time).
  void Seed(unsigned seed) { random_.seed(seed); }

  int PageFirstLine() const { return page_first_; }
  int PageLastLine() const { return page_last_; }
  int CurrentLine() const { return current_line_; }
  int PageHold() const { return page_hold_; }
  const std::vector<CPoint>& LinePositions() const { return positions_; }
  const CString& ShownText() const { return shown_; }
  int Rows() const { return rows_; }
  int Columns() const { return columns_; }
  int CellWidth() const { return cell_width_; }
  // The picture the window shows, client-sized; null before creation.
  CDC* FrameBuffer() { return frame_.dc.m_hDC ? &frame_.dc : nullptr; }

  void NextPage();
  void RevealStep();
  void RainStep();
  void StreamStep();
  void Compose();

 protected:
  void OnTimer(UINT_PTR id);
  void OnPaint();
  // The frame as the screen shows it, into the given context (a print of the window and its parent).
  LRESULT OnPrintClient(WPARAM dc, LPARAM flags);
  DECLARE_MESSAGE_MAP()

 private:
  struct Column {
    bool active = false;
    int head = 0, end = 0;
    WCHAR glyph = L' ';
  };
  struct Stream {
    bool active = false;
    int ticks = 0, column = 0, row = 0;
    WCHAR glyph = L' ';
  };
  // An off-screen layer: a memory context with a font and a client-sized bitmap selected for the layer's life.
  struct Layer {
    CDC dc;
    CBitmap bitmap;
    std::optional<ScopedSelection> bitmap_selection, font_selection;
    bool Make(CDC* like, CFont* font, int width, int height);
  };

  int Random() { return static_cast<int>(random_() & 0x7FFF); }
  WCHAR RandomGlyph() { return static_cast<WCHAR>(Random() % (highest_glyph_ - 31) + 32); }
  static bool IsMarker(const CString& line) { return !line.IsEmpty() && line[0] == kMarker; }
  static int MarkerSeconds(const CString& line);
  CRect Cell(int column, int row) const;
  // A glyph in its cell: a block for code 1, else centred on black (or with no fill).
  void DrawGlyph(CDC* dc, int column, int row, WCHAR glyph, COLORREF colour, bool fill);
  void DrawText(int column, int row, const CString& text);
  void StartCursor(int line);
  void DrawRainHead(int column);
  void DrawRainTrail(int column);

  int cell_height_ = 0, cell_width_ = 0, rows_ = 0, columns_ = 0;
  WCHAR highest_glyph_ = 255;
  int start_delay_ = 1, default_hold_ = 5, scramble_steps_ = 20;
  bool cursor_mode_ = true;
  int cursor_column_ = -1, cursor_row_ = -1;
  WCHAR cursor_glyph_ = kMarker;
  std::vector<CString> lines_;
  int page_first_ = 0, page_last_ = 0;
  std::vector<CPoint> positions_;
  int current_line_ = -1;
  CString shown_;
  std::vector<int> counters_;
  int page_hold_ = 0;
  CFont display_font_, rain_font_;  // before the layers they are selected in
  Layer frame_, rain_;
  std::vector<Column> columns_table_;
  int active_columns_ = 0;
  std::vector<Stream> streams_;
  int active_streams_ = 0;
  std::mt19937 random_;
};
