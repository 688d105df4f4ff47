// The script text the HTML editor runs inside its documents (html_edit_script.cpp).
#pragma once

namespace html_edit_script {

// Defines `tv`, the editor's helpers in the document; every call body starts with it.
extern const char kLibrary[];
// Run once a document has loaded: its state then is the unmodified one.
extern const char kRecordLoadedState[];

}  // namespace html_edit_script
