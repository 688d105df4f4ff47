/*
 * Loads an image file through WIC into a 32-bit bitmap with premultiplied alpha, and draws such a
 * bitmap with per-pixel transparency. The two functions belong together: AlphaBlend expects
 * colours already multiplied by alpha, which is the format the loader converts to. The loaded
 * bitmap belongs to the caller, who frees it with DeleteObject; drawing only borrows it.
 */
#include "torvane/controls/picture_file.h"

#include "platform/win32/host_paths.h"

#include <objbase.h>
#include <wincodec.h>

#include <string>

namespace {

template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() {
    if (p_) p_->Release();
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  T** put() { return &p_; }
  T* operator->() const { return p_; }
  T* get() const { return p_; }

 private:
  T* p_ = nullptr;
};

}  // namespace

HBITMAP LoadPictureFile(std::string_view path) {
  if (path.empty()) return nullptr;
  // This fails if the thread already uses another COM mode, and WIC still works then. Only a
  // success, S_FALSE included, is matched by CoUninitialize below.
  const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  HBITMAP result = nullptr;
  {
    // These pointers live in an inner block so that they are released before CoUninitialize runs.
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    ComPtr<IWICFormatConverter> converter;
    const std::u16string file = platform::win32::ToWindowsPath(path);
    UINT width = 0, height = 0;
    // The size limits also protect the byte count: 32767 * 32767 * 4 is 4294705156, which still
    // fits a 32-bit UINT.
    if (SUCCEEDED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                     reinterpret_cast<void**>(factory.put()))) &&
        SUCCEEDED(factory->CreateDecoderFromFilename(reinterpret_cast<const WCHAR*>(file.c_str()), nullptr,
                                                     GENERIC_READ, WICDecodeMetadataCacheOnDemand,
                                                     decoder.put())) &&
        SUCCEEDED(decoder->GetFrame(0, frame.put())) && SUCCEEDED(factory->CreateFormatConverter(converter.put())) &&
        SUCCEEDED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr,
                                        0.0, WICBitmapPaletteTypeCustom)) &&
        SUCCEEDED(converter->GetSize(&width, &height)) && width > 0 && height > 0 && width < 0x8000 &&
        height < 0x8000) {
      BITMAPINFO info{};
      // The negative height makes the rows run from the top down, the order in which WIC writes
      // them.
      info.bmiHeader = {sizeof(BITMAPINFOHEADER), static_cast<LONG>(width), -static_cast<LONG>(height), 1, 32, BI_RGB,
                        0, 0, 0, 0, 0};
      void* bits = nullptr;
      HBITMAP section = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
      if (section && bits &&
          SUCCEEDED(converter->CopyPixels(nullptr, width * 4, width * height * 4, static_cast<BYTE*>(bits)))) {
        result = section;
      } else if (section) {
        ::DeleteObject(section);
      }
    }
  }
  if (SUCCEEDED(com)) ::CoUninitialize();
  return result;
}

void DrawPremultiplied(HDC dc, HBITMAP bitmap, int x, int y, int width, int height) {
  BITMAP form{};
  if (!bitmap || !::GetObjectW(bitmap, sizeof form, &form)) return;
  // A negative width or height stands for the bitmap's own; zero is passed on as zero.
  if (width < 0) width = form.bmWidth;
  if (height < 0) height = form.bmHeight;
  HDC memory = ::CreateCompatibleDC(dc);
  if (!memory) return;
  HGDIOBJ previous = ::SelectObject(memory, bitmap);
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ::AlphaBlend(dc, x, y, width, height, memory, 0, 0, form.bmWidth, form.bmHeight, blend);
  ::SelectObject(memory, previous);
  ::DeleteDC(memory);
}
