// A document's HTML through its persistence interface: saved into a stream on memory, as the engine writes it (in
// the charset the document declares), and its changes since it was loaded or last saved.
#pragma once

#include <mshtml.h>

#include <string>

namespace web_host {

// The document's bytes; with clear_dirty, they count as saved. False when the document cannot save itself.
bool SaveDocument(IHTMLDocument2* document, bool clear_dirty, std::string* bytes);
// True when the document was changed since it was loaded or saved with clear_dirty.
bool DocumentIsDirty(IHTMLDocument2* document);

}  // namespace web_host
