/*
 * Decodes an image file through WIC into a 32-bit section and blends such a bitmap onto a device
 * context. Loading is one chain of calls (factory, decoder, first frame, format converter) in
 * which each step needs the one before it, and the first failure ends it. The caller's bitmap is
 * emptied at the start and filled only once the pixels have been copied, so a failed load never
 * leaves an older picture behind.
 */
#include "torvane/controls/bars/picture_file.h"

#include "platform/win32/host_paths.h"

#include <objbase.h>
#include <wincodec.h>

#include <string>

namespace {

// Owns one COM reference and releases it at the end of its scope. Copying is deleted because two
// holders would release the same reference twice.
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

BOOL LoadPictureFile(std::string_view path, CBitmap* picture) {
  picture->DeleteObject();
  if (path.empty()) return FALSE;
  // Only a successful call, S_FALSE included, may be balanced by CoUninitialize, so the result is
  // kept for the end.
  const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  {
    // The inner block makes these holders release their interfaces before CoUninitialize runs.
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    ComPtr<IWICFormatConverter> converter;
    const std::u16string file = platform::win32::ToWindowsPath(path);
    UINT width = 0, height = 0;
    // The size limit keeps the byte count within 32 bits: 32767 x 32767 x 4 is 4294705156, just
    // below 2^32.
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
      // The negative height makes the section top-down, the row order CopyPixels writes.
      info.bmiHeader = {sizeof(BITMAPINFOHEADER), static_cast<LONG>(width), -static_cast<LONG>(height), 1, 32, BI_RGB,
                        0, 0, 0, 0, 0};
      void* bits = nullptr;
      CBitmap section;
      section.Attach(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
      if (section.m_hObject && bits &&
          SUCCEEDED(converter->CopyPixels(nullptr, width * 4, width * height * 4, static_cast<BYTE*>(bits)))) {
        picture->Attach(section.Detach());
      }
    }
  }
  if (SUCCEEDED(com)) ::CoUninitialize();
  return picture->m_hObject != nullptr;
}

void DrawPremultiplied(HDC dc, HBITMAP bitmap, int x, int y, int width, int height) {
  BITMAP form{};
  if (!bitmap || !::GetObjectW(bitmap, sizeof form, &form)) return;
  if (width < 0) width = form.bmWidth;
  if (height < 0) height = form.bmHeight;
  CMemDC memory(dc, bitmap);
  if (!memory.m_hDC) return;
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  ::AlphaBlend(dc, x, y, width, height, memory, 0, 0, form.bmWidth, form.bmHeight, blend);
}
