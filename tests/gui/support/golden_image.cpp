/*
 * Turns a window or a drawing function into an array of pixels and judges it against a stored PNG.
 * Painted and decoded images are brought to the same 0x00RRGGBB form, so they compare value by
 * value. PaintWindow has the window and then its children, recursively, paint into memory, whereas
 * ScreenImage copies what is already on display. MatchesGoldenImage either replaces the golden
 * file in update mode or reads it, counts the differing pixels and, on a mismatch, leaves the
 * painted image and, for equal sizes, a difference map behind.
 */
#include "tests/gui/support/golden_image.h"

#include "tests/gui/support/test_files.h"

#include "platform/ui/gdi.h"

#include <objbase.h>
#include <wincodec.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace gui_test {
namespace {

// Unpainted parts of a window show in this colour, so that they fail a comparison instead of passing as black.
constexpr COLORREF kUnpainted = RGB(255, 0, 255);

// One COM interface pointer, released at the end of its scope.
template <class T>
class Com {
 public:
  Com() = default;
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;
  ~Com() {
    if (p_) p_->Release();
  }
  // Gives a creating call the place to store its pointer. Nothing is released first, so each
  // object may be filled only once.
  T** operator&() { return &p_; }
  T* operator->() const { return p_; }
  T* get() const { return p_; }

 private:
  T* p_ = nullptr;
};

// COM for the imaging calls of one function.
class ComApartment {
 public:
  // S_FALSE (the thread had COM already) counts as success and needs its CoUninitialize too; a
  // failed call must not get one.
  ComApartment() : ok_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ~ComApartment() {
    if (ok_) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  bool ok_;
};

bool MakeFactory(IWICImagingFactory** factory) {
  return SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                    reinterpret_cast<void**>(factory)));
}

int Channel(std::uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

bool PixelsDiffer(std::uint32_t a, std::uint32_t b, int channel) {
  for (int shift : {0, 8, 16}) {
    // A difference equal to the tolerance still passes: with channel 32, the values 100 and 132
    // match, 100 and 133 do not.
    if (std::abs(Channel(a, shift) - Channel(b, shift)) > channel) return true;
  }
  return false;
}

// The differing pixels in red over a faded copy of the golden image.
Image DifferenceMap(const Image& actual, const Image& expected, int channel) {
  // All three images share one index, so the two inputs must have the same size.
  Image map = expected;
  for (size_t i = 0; i < map.pixels.size(); ++i) {
    if (PixelsDiffer(actual.pixels[i], expected.pixels[i], channel)) {
      map.pixels[i] = 0xFF0000;
    } else {
      // The three channels add up to 0..765, and 765 / 12 is 63, so grey runs from 192 (black) to
      // 255 (white). The multiplication below copies it into each channel.
      const int grey =
          192 +
          (Channel(expected.pixels[i], 0) + Channel(expected.pixels[i], 8) + Channel(expected.pixels[i], 16)) / 12;
      map.pixels[i] = static_cast<std::uint32_t>(grey * 0x010101);
    }
  }
  return map;
}

// A window's client area painted by the window itself at `at` in the DC. Controls clip their painting to their
// client rectangle in device units, so each paints into a bitmap of its own, starting from what lies beneath it.
void PaintClient(HWND window, HDC dc, POINT at) {
  RECT client;
  GetClientRect(window, &client);
  if (client.right <= 0 || client.bottom <= 0) return;
  CDC own;
  CBitmap bitmap;
  if (!own.Attach(CreateCompatibleDC(dc)) || !bitmap.Attach(CreateCompatibleBitmap(dc, client.right, client.bottom))) {
    return;
  }
  CBitmap* previous = own.SelectObject(&bitmap);
  BitBlt(own, 0, 0, client.right, client.bottom, dc, at.x, at.y, SRCCOPY);
  // The background has to come first, or it would wipe out what WM_PRINTCLIENT drew. Both messages
  // are sent, not posted, so the drawing is complete before the copy back.
  SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(own.m_hDC), 0);
  SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(own.m_hDC), PRF_CLIENT);
  // The clip region that PaintChildren set on the target DC takes effect here: a child may paint
  // its whole bitmap, yet only the part inside its parent arrives.
  BitBlt(dc, at.x, at.y, client.right, client.bottom, own, 0, 0, SRCCOPY);
  // A bitmap cannot be deleted while a DC has it selected, so the old one goes back before both
  // leave their scope.
  own.SelectObject(previous);
}

// A child's frame as the system draws it around the client area (Wine's WM_PRINT leaves frames out).
void PaintFrame(HWND window, HDC dc, const RECT& bounds) {
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
  const auto ex_style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
  RECT edge = bounds;
  // At most one frame is drawn, and the client edge wins: a control with both WS_EX_CLIENTEDGE and
  // WS_BORDER gets the sunken edge alone.
  if (ex_style & WS_EX_CLIENTEDGE) {
    DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  } else if (ex_style & WS_EX_STATICEDGE) {
    DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  } else if (style & WS_BORDER) {
    FrameRect(dc, &edge, GetSysColorBrush(COLOR_WINDOWFRAME));
  }
}

// The visible children of `parent`, bottom of the z-order first, each inside its parent's client area; positions
// are relative to the client area of `top`.
void PaintChildren(HWND parent, HDC dc, HWND top) {
  HWND topmost = GetWindow(parent, GW_CHILD);
  // GW_CHILD gives the top of the z-order, so the walk jumps to the last sibling and climbs with
  // GW_HWNDPREV; overlapping siblings then cover each other as on screen.
  for (HWND child = topmost ? GetWindow(topmost, GW_HWNDLAST) : nullptr; child; child = GetWindow(child, GW_HWNDPREV)) {
    // The style bit is the child's own, whereas IsWindowVisible would also ask its parents and
    // drop every child of a window not shown. Skipping a child skips its descendants too.
    if (!(GetWindowLongPtrW(child, GWL_STYLE) & WS_VISIBLE)) continue;
    RECT bounds, client;
    GetWindowRect(child, &bounds);
    MapWindowPoints(nullptr, top, reinterpret_cast<POINT*>(&bounds), 2);
    // The client area starts inside the frame: with an edge two pixels wide and bounds at (10,
    // 20), the origin is (12, 22). So the frame and the client area need separate positions.
    POINT client_origin{0, 0};
    MapWindowPoints(child, top, &client_origin, 1);
    GetClientRect(parent, &client);
    MapWindowPoints(parent, top, reinterpret_cast<POINT*>(&client), 2);
    const ScopedSavedDC saved(dc);
    // This only narrows the clip, and the recursive call below runs under it, so a grandchild
    // stays within its parent and its grandparent. The next sibling must not inherit it, which is
    // why the DC is saved anew in each pass.
    IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
    PaintFrame(child, dc, bounds);
    PaintClient(child, dc, client_origin);
    PaintChildren(child, dc, top);
  }
}

std::string CurrentFolder() {
  char path[4096];
  return getcwd(path, sizeof path) ? path : ".";
}

bool UpdateMode() {
  const char* update = std::getenv("TORVANE_UPDATE_GOLDEN_IMAGES");
  // Only the exact value "1" turns updating on; "true" or an empty value still compares.
  return update && std::strcmp(update, "1") == 0;
}

}  // namespace

namespace {

// What the drawing function puts into a 32-bit bitmap of that size.
template <class Draw>
Image Capture(int width, int height, Draw draw) {
  Image image;
  image.width = width;
  image.height = height;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = image.width;
  info.bmiHeader.biHeight = -image.height;  // rows from the top
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  CBitmap bitmap;
  // On failure the image has no pixels, which MatchesGoldenImage reports as nothing painted.
  if (!bitmap.Attach(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0))) return Image{};
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap* previous = dc.SelectObject(&bitmap);
  draw(dc, image);
  // GDI may still hold drawing calls in a batch; they must reach the bitmap before its memory is
  // read directly.
  GdiFlush();
  const auto* source = static_cast<const std::uint32_t*>(bits);
  // Rows of 32-bit pixels need no padding, so the whole bitmap is one run of width * height
  // values.
  image.pixels.assign(source, source + static_cast<size_t>(image.width) * image.height);
  for (std::uint32_t& pixel : image.pixels) pixel &= 0xFFFFFF;
  dc.SelectObject(previous);
  return image;
}

// The window's client area as the drawing function puts it into a 32-bit bitmap of its size.
template <class Draw>
Image CaptureClient(HWND window, Draw draw) {
  RECT client;
  if (!GetClientRect(window, &client)) return Image{};
  return Capture(client.right, client.bottom, draw);
}

}  // namespace

Image PaintWindow(HWND window) {
  return CaptureClient(window, [window](CDC& dc, const Image& image) {
    const CRect all(0, 0, image.width, image.height);
    // PaintClient starts from a copy of what the DC holds, so this colour shows through each layer
    // until some window paints over it.
    dc.FillSolidRect(&all, kUnpainted);
    PaintClient(window, dc, CPoint(0, 0));
    PaintChildren(window, dc, window);
  });
}

Image ScreenImage(HWND window) {
  return CaptureClient(window, [window](CDC& dc, const Image& image) {
    // The origin of this DC is the corner of the client area, so the copy needs no offset. Nothing
    // here asks the window to repaint.
    const HDC shown = GetDC(window);
    BitBlt(dc.GetSafeHdc(), 0, 0, image.width, image.height, shown, 0, 0, SRCCOPY);
    ReleaseDC(window, shown);
  });
}

Image DrawOnWhite(int width, int height, const std::function<void(HDC)>& draw) {
  return Capture(width, height, [&draw](CDC& dc, const Image& image) {
    const RECT all{0, 0, image.width, image.height};
    ::FillRect(dc.GetSafeHdc(), &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    draw(dc.GetSafeHdc());
  });
}

Image Crop(const Image& image, const RECT& part) {
  Image cropped;
  cropped.width = part.right - part.left;
  cropped.height = part.bottom - part.top;
  // The right and bottom edges are exclusive: the part {10, 20, 14, 23} gives 4 x 3 pixels, added
  // row by row.
  for (int y = part.top; y < part.bottom; ++y) {
    for (int x = part.left; x < part.right; ++x) cropped.pixels.push_back(image.At(x, y));
  }
  return cropped;
}

bool ReadPng(const std::string& path, Image* image) {
  // The WIC stream reads from this buffer without copying it, so it is declared before the stream
  // and outlives it.
  std::string bytes;
  if (!ReadFileBytes(path, &bytes) || bytes.empty()) return false;
  // Declared ahead of the interface pointers, so it is destroyed after them: the last Release must
  // come before CoUninitialize.
  ComApartment apartment;
  Com<IWICImagingFactory> factory;
  Com<IWICStream> stream;
  Com<IWICBitmapDecoder> decoder;
  Com<IWICBitmapFrameDecode> frame;
  Com<IWICFormatConverter> converter;
  UINT width = 0, height = 0;
  // Each step uses the pointers filled by the steps before it, and the first failure ends the
  // chain with the caller's image untouched.
  if (!MakeFactory(&factory) || FAILED(factory->CreateStream(&stream)) ||
      FAILED(stream->InitializeFromMemory(reinterpret_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()))) ||
      FAILED(factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnLoad, &decoder)) ||
      FAILED(decoder->GetFrame(0, &frame)) || FAILED(factory->CreateFormatConverter(&converter)) ||
      FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone, nullptr, 0,
                                   WICBitmapPaletteTypeCustom)) ||
      FAILED(converter->GetSize(&width, &height))) {
    return false;
  }
  image->width = static_cast<int>(width);
  image->height = static_cast<int>(height);
  image->pixels.assign(static_cast<size_t>(width) * height, 0);
  // The bytes lie in the order blue, green, red, unused, which a little-endian read turns into
  // 0x00RRGGBB. If the copy fails, the image already has its new size, so callers must go by the
  // result.
  if (FAILED(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(image->pixels.size() * 4),
                                   reinterpret_cast<BYTE*>(image->pixels.data())))) {
    return false;
  }
  for (std::uint32_t& pixel : image->pixels) pixel &= 0xFFFFFF;
  return true;
}

bool WritePng(const std::string& path, const Image& image) {
  // GDI leaves the alpha byte empty: the file is written without one, as 24-bit rows.
  const UINT stride = static_cast<UINT>(image.width) * 3;
  std::vector<BYTE> rows(static_cast<size_t>(stride) * image.height);
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    // Shifts of 0, 8 and 16 give blue, green and red, the order of the 24-bit format: 0x112233 is
    // stored as 33 22 11. The stride has no padding, so i * 3 also holds across row ends.
    for (int c = 0; c < 3; ++c) rows[i * 3 + c] = static_cast<BYTE>(Channel(image.pixels[i], 8 * c));
  }
  ComApartment apartment;
  Com<IWICImagingFactory> factory;
  Com<IStream> stream;
  Com<IWICBitmapEncoder> encoder;
  Com<IWICBitmapFrameEncode> frame;
  Com<IPropertyBag2> options;
  WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
  // SetPixelFormat may put another format in place of the one asked for, hence the comparison
  // after it. The frame is committed before the encoder, and both before the stream is read. TRUE
  // lets the stream free its own memory.
  if (!MakeFactory(&factory) || FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream)) ||
      FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) ||
      FAILED(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache)) ||
      FAILED(encoder->CreateNewFrame(&frame, &options)) || FAILED(frame->Initialize(options.get())) ||
      FAILED(frame->SetSize(static_cast<UINT>(image.width), static_cast<UINT>(image.height))) ||
      FAILED(frame->SetPixelFormat(&format)) || !IsEqualGUID(format, GUID_WICPixelFormat24bppBGR) ||
      FAILED(
          frame->WritePixels(static_cast<UINT>(image.height), stride, static_cast<UINT>(rows.size()), rows.data())) ||
      FAILED(frame->Commit()) || FAILED(encoder->Commit())) {
    return false;
  }
  STATSTG status{};
  HGLOBAL memory = nullptr;
  if (FAILED(stream->Stat(&status, STATFLAG_NONAME)) || FAILED(GetHGlobalFromStream(stream.get(), &memory))) {
    return false;
  }
  const void* data = GlobalLock(memory);
  if (!data) return false;
  // The length comes from the stream, as the memory block may be larger than what was written.
  std::string bytes(static_cast<const char*>(data), static_cast<size_t>(status.cbSize.QuadPart));
  GlobalUnlock(memory);
  return WriteFile(path, bytes);
}

long CountDifferingPixels(const Image& actual, const Image& expected, int channel) {
  if (actual.width != expected.width || actual.height != expected.height) return -1;
  long differing = 0;
  for (size_t i = 0; i < actual.pixels.size(); ++i)
    differing += PixelsDiffer(actual.pixels[i], expected.pixels[i], channel);
  return differing;
}

testing::AssertionResult MatchesGoldenImage(const Image& actual, const std::string& name, Tolerance tolerance) {
  // Checked before update mode, so an empty capture cannot replace a golden image.
  if (actual.pixels.empty()) return testing::AssertionFailure() << "nothing was painted for " << name;
  const char* source = std::getenv("TORVANE_SOURCE_DIR");
  if (!source) return testing::AssertionFailure() << "TORVANE_SOURCE_DIR is not set";
  const std::string golden_folder = std::string(source) + "/tests/data/gui";
  const std::string golden = golden_folder + "/" + name + ".png";
  if (UpdateMode()) {
    if (!MakeFolders(golden_folder) || !WritePng(golden, actual)) {
      return testing::AssertionFailure() << "cannot write " << golden;
    }
    return testing::AssertionSuccess() << "updated " << golden;
  }

  Image expected;
  const bool have_golden = ReadPng(golden, &expected);
  // -1 stands for a missing golden image as well as for another size; have_golden tells them apart
  // below.
  const long differing = have_golden ? CountDifferingPixels(actual, expected, tolerance.channel) : -1;
  // The limit may be a fraction: a share of 0.001 allows 0.1 of a pixel in a 10 x 10 image, so one
  // differing pixel fails there.
  const double allowed = tolerance.share * static_cast<double>(actual.pixels.size());
  if (differing >= 0 && static_cast<double>(differing) <= allowed) return testing::AssertionSuccess();

  const std::string folder = CurrentFolder() + "/golden-actual";
  const std::string painted = folder + "/" + name + ".png";
  // The results of this call and of the WritePng calls below are ignored: the comparison has
  // failed either way.
  MakeFolders(folder);
  WritePng(painted, actual);
  testing::AssertionResult failure = testing::AssertionFailure();
  if (!have_golden) {
    failure << "no golden image " << golden << " (scripts/update_golden_images.sh makes it)";
  } else if (differing < 0) {
    failure << name << ": painted " << actual.width << "x" << actual.height << ", golden " << expected.width << "x"
            << expected.height;
  } else {
    const std::string map = folder + "/" + name + ".diff.png";
    WritePng(map, DifferenceMap(actual, expected, tolerance.channel));
    failure << name << ": " << differing << " of " << actual.pixels.size() << " pixels differ by more than "
            << tolerance.channel << " (at most " << static_cast<long>(allowed) << " may); differences in " << map;
  }
  return failure << "; painted image in " << painted;
}

}  // namespace gui_test
