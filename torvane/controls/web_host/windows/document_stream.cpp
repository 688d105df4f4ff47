/*
 * Both functions reach the document through IPersistStreamInit and return false if it is null or
 * lacks that interface; saving copies a memory stream into the caller's string, untouched on
 * failure.
 */
#include "torvane/controls/web_host/windows/document_stream.h"

#include "torvane/controls/web_host/windows/com_ptr.h"

#include <ole2.h>

namespace web_host {

bool SaveDocument(IHTMLDocument2* document, bool clear_dirty, std::string* bytes) {
  if (!document) return false;
  ComPtr<IPersistStreamInit> persist;
  if (FAILED(document->QueryInterface(IID_IPersistStreamInit, persist.put_void()))) return false;
  ComPtr<IStream> stream;
  // TRUE lets the stream free its memory on the last release, so the bytes are copied out while it
  // lives.
  if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.put()))) return false;
  if (FAILED(persist->Save(stream.get(), clear_dirty ? TRUE : FALSE))) return false;
  HGLOBAL memory = nullptr;
  STATSTG status{};
  if (FAILED(GetHGlobalFromStream(stream.get(), &memory)) || FAILED(stream->Stat(&status, STATFLAG_NONAME)))
    return false;
  // The memory can be larger than what was written.
  const size_t size = static_cast<size_t>(status.cbSize.QuadPart);
  const void* data = GlobalLock(memory);
  // Null with size 0 is an empty save, not a failure.
  if (!data && size) return false;
  bytes->assign(static_cast<const char*>(data), size);
  if (data) GlobalUnlock(memory);
  return true;
}

bool DocumentIsDirty(IHTMLDocument2* document) {
  ComPtr<IPersistStreamInit> persist;
  if (!document || FAILED(document->QueryInterface(IID_IPersistStreamInit, persist.put_void()))) return false;
  // An unchanged document answers S_FALSE, which SUCCEEDED would accept too.
  return persist->IsDirty() == S_OK;
}

}  // namespace web_host
