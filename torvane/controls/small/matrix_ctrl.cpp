/*
 * Runs a text show from five timers over two off-screen layers. NextPage lays out a page and
 * starts the reveal; RevealStep settles one line after another and, after the last, starts the
 * page timer with the hold time, which leads back to NextPage. The rain runs on its own timer and
 * builds up in its own layer. After each step Compose puts rain, streams, text and cursor together
 * in the frame layer, and painting merely copies that frame. Create must come first, since it sets
 * the cell size and the grid that the steps rely on.
 */
#include "torvane/controls/small/matrix_ctrl.h"

#include "torvane/controls/control_support.h"

#include <algorithm>
#include <chrono>
#include <cwchar>
#include <string>

namespace {

constexpr WCHAR kMatrixClass[] = L"TorvaneMatrix";
constexpr COLORREF kRain = RGB(0, 255, 0);
constexpr COLORREF kText = RGB(128, 255, 128);

// A glyph code is a byte of the font's character set: Greek (1253) for the rain, Western (1252) for the text.
CString GlyphText(WCHAR glyph, UINT code_page) {
  // Codes below 0x80 are the same in both code pages, and those above 0xFF are not bytes. In
  // between the page decides: 0xE1 is a Greek alpha in 1253 and an accented a in 1252.
  if (glyph < 0x80 || glyph > 0xFF) return CString(glyph);
  const char byte = static_cast<char>(glyph);
  WCHAR text = 0;
  return MultiByteToWideChar(code_page, 0, &byte, 1, &text, 1) == 1 ? CString(text) : CString(glyph);
}

}  // namespace

BEGIN_MESSAGE_MAP(JMatrixCtrl, CWnd)
  ON_WM_TIMER()
  ON_WM_PAINT()
  ON_MESSAGE(WM_PRINTCLIENT, OnPrintClient)
END_MESSAGE_MAP()

bool JMatrixCtrl::Layer::Make(CDC* like, CFont* font, int width, int height) {
  // The bitmap is made like the window's context, because a fresh memory context is monochrome and
  // would give a monochrome bitmap. An empty client still gets one pixel.
  if (!dc.CreateCompatibleDC(like) || !bitmap.CreateCompatibleBitmap(like, std::max(1, width), std::max(1, height))) {
    return false;
  }
  // The selections are declared after the context and the bitmap, so they are undone before either
  // is destroyed.
  bitmap_selection.emplace(dc, bitmap);
  font_selection.emplace(dc, *font);
  return true;
}

JMatrixCtrl::JMatrixCtrl()
    : random_(static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count())) {}

JMatrixCtrl::~JMatrixCtrl() = default;

BOOL JMatrixCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (!torvane::RegisterControlClass(kMatrixClass, CS_HREDRAW | CS_VREDRAW, nullptr)) return FALSE;
  if (!CreateEx(WS_EX_CLIENTEDGE, kMatrixClass, nullptr, style, rect, parent, id)) return FALSE;
  // Both fonts must exist before the layers are made, since Make selects them.
  torvane::MakeControlFont(&display_font_, L"Tahoma", 14, FW_BOLD, ANSI_CHARSET, 0x20);
  torvane::MakeControlFont(&rain_font_, L"Courier", 12, FW_BOLD, GREEK_CHARSET, 0x20);
  CRect client;
  GetClientRect(&client);
  CClientDC window_dc(this);
  if (frame_.Make(&window_dc, &display_font_, client.Width(), client.Height())) {
    TEXTMETRICW metrics{};
    frame_.dc.GetTextMetrics(&metrics);
    // The display font sets the grid for the rain as well. The extra row and column cover the
    // remainder at the edges: a height of 200 with cells of 23 gives 8 + 1 = 9 rows.
    cell_height_ = std::max(1, static_cast<int>(metrics.tmHeight));
    cell_width_ = metrics.tmAveCharWidth + 2;
    rows_ = client.Height() / cell_height_ + 1;
    columns_ = client.Width() / cell_width_ + 1;
  }
  if (rain_.Make(&window_dc, &rain_font_, client.Width(), client.Height())) {
    rain_.dc.FillSolidRect(&client, RGB(0, 0, 0));
  }
  columns_table_.assign(columns_, Column{});
  // One stream for every five columns, rounded down: 41 columns give 8.
  streams_.assign(static_cast<size_t>(columns_ * 0.2), Stream{});
  SetTimer(kPageTimer, start_delay_ * 1000);
  SetTimer(kRainTimer, 80);
  Invalidate();
  return TRUE;
}

int JMatrixCtrl::MarkerSeconds(const CString& line) {
  // Drops the marker code itself. Text without a leading number gives 0, so the page gets no hold
  // time.
  CString number = line.Mid(1);
  number.Trim();
  return std::atoi(number.ToUtf8().c_str());
}

void JMatrixCtrl::NextPage() {
  const int count = static_cast<int>(lines_.size());
  if (count == 0) return;
  int first = page_last_ + 2;
  if (first >= count) first = 0;
  // A page that would start with a marker is empty: skip it (an owner may add markers without lines between them).
  int last = -1, hold = default_hold_;
  bool found = false;
  for (int tries = 0; tries <= count && !found; ++tries) {
    // These hold for a final page with no marker after it: it runs to the last line and gets the
    // default time.
    last = count - 1;
    hold = default_hold_;
    for (int line = first; line < count; ++line) {
      if (IsMarker(lines_[line])) {
        last = line - 1;
        hold = MarkerSeconds(lines_[line]);
        break;
      }
    }
    found = last >= first;
    if (!found) {
      first = last + 2;
      if (first >= count) first = 0;
    }
  }
  // The page timer keeps running here, so a later tick tries again.
  if (!found) return;  // only markers: no page to show
  page_first_ = first;
  page_last_ = last;
  page_hold_ = hold;
  CRect client;
  GetClientRect(&client);
  const int lines_on_page = last - first + 1;
  // With 9 rows and 2 lines the text starts in row (9 - 2 - 1) / 2 = 3.
  const int top = (rows_ - lines_on_page - 1) / 2;
  positions_.clear();
  for (int k = 0; k < lines_on_page; ++k) {
    const CSize size = frame_.dc.GetTextExtent(lines_[first + k]);
    positions_.emplace_back((client.Width() - size.cx) / 2 / cell_width_, top + k);
  }
  shown_.Empty();
  counters_.clear();
  current_line_ = first;
  // The page timer must stop or it would replace the page halfway through the reveal. The stream
  // timer stops because the reveal timer also steps the streams.
  KillTimer(kPageTimer);
  KillTimer(kStreamTimer);
  SetTimer(kRevealTimer, 10);
  if (cursor_mode_) StartCursor(first);
}

void JMatrixCtrl::StartCursor(int line) {
  cursor_column_ = 0;
  // Needs the positions of the current page, so NextPage fills them before it calls this.
  cursor_row_ = positions_[line - page_first_].y;
  SetTimer(kCursorTimer, 30);
}

void JMatrixCtrl::RevealStep() {
  if (current_line_ < page_first_ || current_line_ > page_last_) return;
  const CString& line = lines_[current_line_];
  const int column = positions_[current_line_ - page_first_].x;
  if (cursor_mode_ && cursor_glyph_ != kMarker) cursor_glyph_ = RandomGlyph();
  bool done = true;
  for (int i = 0; i < line.GetLength(); ++i) {
    // Characters at or beyond the cursor stay hidden: with the line at column 15 and the cursor at
    // 18, indexes 0 to 2 are worked on and 3 ends the loop.
    if (cursor_mode_ && i >= cursor_column_ - column) {
      done = false;
      break;
    }
    if (i < shown_.GetLength()) {
      // A character starts as a random glyph with a count of 0, changes at each step and is forced
      // to its real value after 20 changes. One that hits the right glyph by chance is left alone
      // and settles early.
      if (counters_[i] >= scramble_steps_) {
        shown_.SetAt(i, line[i]);
      } else if (shown_[i] != line[i]) {
        shown_.SetAt(i, RandomGlyph());
        ++counters_[i];
        done = false;
      }
    } else {
      shown_ += RandomGlyph();
      counters_.push_back(0);
      done = false;
    }
  }
  // The cursor must also finish its sweep before the next line begins; an empty line does not wait
  // for it.
  const bool finished = done && (!cursor_mode_ || line.IsEmpty() || cursor_column_ >= columns_);
  if (!finished) return;
  // The current line stays on the last one, so Compose goes on drawing the whole page during the
  // hold.
  if (current_line_ == page_last_) {
    KillTimer(kRevealTimer);
    SetTimer(kPageTimer, static_cast<UINT>(std::max(0, page_hold_)) * 1000);
    SetTimer(kStreamTimer, 10);
    return;
  }
  ++current_line_;
  shown_.Empty();
  counters_.clear();
  if (cursor_mode_) StartCursor(current_line_);
}

void JMatrixCtrl::RainStep() {
  // The rain picks rows modulo rows - 2: a control less than three rows high has none.
  if (rows_ < 3 || columns_ == 0) return;
  // At most one idle column is woken per step, and the number of random tries is limited so that a
  // nearly full table cannot hold up the timer.
  if (active_columns_ < columns_) {
    for (int attempt = 0; attempt <= columns_; ++attempt) {
      Column& column = columns_table_[Random() % columns_];
      if (column.active) continue;
      column.active = true;
      ++active_columns_;
      column.head = Random() % 2 ? Random() % (rows_ - 2) : 0;
      // Half the columns run to the bottom; the others fall at least three rows. With 10 rows and
      // a head at 4 the end lies between 7 and 10. The head is at most rows - 3, which keeps the
      // modulus at 1 or more.
      column.end = Random() % 2 ? std::min(rows_, column.head + 3 + Random() % (rows_ - column.head - 2)) : rows_;
      // One column in five carries blanks, which wipe old characters off the rain layer as it
      // falls.
      column.glyph = Random() % 5 == 0 ? L' ' : RandomGlyph();
      const int index = static_cast<int>(&column - columns_table_.data());
      DrawRainHead(index);
      ++column.head;
      break;
    }
  }
  for (int index = 0; index < columns_; ++index) {
    Column& column = columns_table_[index];
    if (!column.active) continue;
    if (column.head >= column.end) {
      DrawRainTrail(index);
      column.active = false;
      --active_columns_;
    } else {
      // The trail comes first because it redraws the previous glyph in a darker green, and
      // DrawRainHead then replaces that glyph with a new one.
      DrawRainTrail(index);
      DrawRainHead(index);
      ++column.head;
    }
  }
}

void JMatrixCtrl::DrawRainHead(int index) {
  Column& column = columns_table_[index];
  if (column.glyph != L' ') column.glyph = RandomGlyph();
  DrawGlyph(&rain_.dc, index, column.head, column.glyph, kRain, true);
}

void JMatrixCtrl::DrawRainTrail(int index) {
  const Column& column = columns_table_[index];
  DrawGlyph(&rain_.dc, index, column.head - 1, column.glyph, RGB(0, 75 + Random() % 76, 0), false);
}

void JMatrixCtrl::StreamStep() {
  const int count = static_cast<int>(streams_.size());
  // With no streams the first test fails, which also keeps the modulo below from dividing by zero.
  if (active_streams_ < count && Random() % 101 == 0) {
    for (int attempt = 0; attempt <= count; ++attempt) {
      Stream& stream = streams_[Random() % count];
      if (stream.active) continue;
      stream.active = true;
      ++active_streams_;
      // A stream lives for 300 to 800 steps in one fixed cell and changes its glyph at each.
      stream.ticks = Random() % 501 + 300;
      stream.column = Random() % std::max(1, columns_);
      stream.row = Random() % std::max(1, rows_);
      break;
    }
  }
  for (Stream& stream : streams_) {
    if (!stream.active) continue;
    if (stream.ticks < 1) {
      stream.active = false;
      --active_streams_;
    } else {
      stream.glyph = RandomGlyph();
      --stream.ticks;
    }
  }
}

CRect JMatrixCtrl::Cell(int column, int row) const {
  return CRect(column * cell_width_, row * cell_height_, (column + 1) * cell_width_, (row + 1) * cell_height_);
}

void JMatrixCtrl::DrawGlyph(CDC* dc, int column, int row, WCHAR glyph, COLORREF colour, bool fill) {
  CRect cell = Cell(column, row);
  if (glyph == kMarker) {
    dc->FillSolidRect(&cell, colour);
    return;
  }
  if (fill) dc->FillSolidRect(&cell, RGB(0, 0, 0));
  const COLORREF previous = dc->SetTextColor(colour);
  const int mode = dc->SetBkMode(TRANSPARENT);
  // The target layer decides the character set, so streams, which are drawn into the frame, use
  // the Western one.
  dc->DrawText(GlyphText(glyph, dc == &rain_.dc ? 1253 : 1252), &cell, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
  dc->SetBkMode(mode);
  dc->SetTextColor(previous);
}

void JMatrixCtrl::DrawText(int column, int row, const CString& text) {
  // A single character is centred in its cell; longer text follows the font's own spacing from the
  // first cell, so its letters need not line up with the grid.
  if (text.GetLength() == 1) {
    DrawGlyph(&frame_.dc, column, row, text[0], kText, true);
    return;
  }
  CString glyphs;
  for (int i = 0; i < text.GetLength(); ++i) glyphs += GlyphText(text[i], 1252);
  const CSize size = frame_.dc.GetTextExtent(glyphs);
  const CPoint at(column * cell_width_, row * cell_height_);
  const CRect area(at, size);
  frame_.dc.FillSolidRect(&area, RGB(0, 0, 0));
  const COLORREF previous = frame_.dc.SetTextColor(kText);
  const int mode = frame_.dc.SetBkMode(TRANSPARENT);
  frame_.dc.TextOut(at.x, at.y, glyphs);
  frame_.dc.SetBkMode(mode);
  frame_.dc.SetTextColor(previous);
}

void JMatrixCtrl::Compose() {
  if (!frame_.dc.m_hDC) return;
  CRect client;
  GetClientRect(&client);
  // Copying the rain wipes the text, streams and cursor of the last frame, so they have to be
  // drawn again after it. The rain layer itself stays free of them.
  frame_.dc.BitBlt(0, 0, client.Width(), client.Height(), &rain_.dc, 0, 0, SRCCOPY);
  for (const Stream& stream : streams_) {
    if (stream.active) DrawGlyph(&frame_.dc, stream.column, stream.row, stream.glyph, kRain, true);
  }
  if (current_line_ >= page_first_ && current_line_ <= page_last_ && !positions_.empty()) {
    // Lines before the current one are complete and come from the source text; the current one
    // comes from its partly revealed copy.
    for (int line = page_first_; line < current_line_; ++line) {
      const CPoint at = positions_[line - page_first_];
      DrawText(at.x, at.y, lines_[line]);
    }
    const CPoint at = positions_[current_line_ - page_first_];
    if (!shown_.IsEmpty()) DrawText(at.x, at.y, shown_);
  }
  if (cursor_mode_ && cursor_column_ >= 0) {
    DrawGlyph(&frame_.dc, cursor_column_, cursor_row_, cursor_glyph_, kText, true);
  }
  Invalidate(FALSE);
}

void JMatrixCtrl::OnTimer(UINT_PTR id) {
  switch (id) {
    case kPageTimer:
      NextPage();
      break;
    case kRevealTimer:
      RevealStep();
      StreamStep();
      Compose();
      break;
    case kCursorTimer:
      // The column stops at the column count, which lies beyond the right edge: the cursor is out
      // of sight there, and RevealStep takes that value as the end of the sweep.
      if (++cursor_column_ >= columns_) KillTimer(kCursorTimer);
      Compose();
      break;
    case kRainTimer:
      RainStep();
      Compose();
      break;
    case kStreamTimer:
      StreamStep();
      Compose();
      break;
    default:
      CWnd::OnTimer(id);
  }
}

void JMatrixCtrl::OnPaint() {
  CPaintDC paint(this);
  if (!frame_.dc.m_hDC) return;
  CRect client;
  GetClientRect(&client);
  paint.BitBlt(0, 0, client.Width(), client.Height(), &frame_.dc, 0, 0, SRCCOPY);
}

LRESULT JMatrixCtrl::OnPrintClient(WPARAM dc, LPARAM) {
  if (!frame_.dc.m_hDC) return 0;
  CRect client;
  GetClientRect(&client);
  ::BitBlt(reinterpret_cast<HDC>(dc), 0, 0, client.Width(), client.Height(), frame_.dc.m_hDC, 0, 0, SRCCOPY);
  return 0;
}
