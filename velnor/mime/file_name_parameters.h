// The parameters that name an attachment's file. A plain short name goes as it is, quoted, in both fields. Any
// other name goes in Content-Disposition as RFC 2231 parameters (filename*=charset''percent-escaped, in pieces
// filename*0*, filename*1*, ... when long), which carry any byte and never need quotes; Content-Type keeps a name
// parameter for readers that know no RFC 2231, as RFC 2047 words between quotes the way mail clients write it.
#pragma once

#include "velnor/mime/mime_field_entry.h"

#include <string>
#include <string_view>

namespace velnor {

// Adds name= to the Content-Type entry and the filename parameters to the Content-Disposition entry. The name is
// in the charset.
void SetFileNameParameters(CMime::CMimeFieldEntry& type, CMime::CMimeFieldEntry& disposition, std::string_view name,
                           const std::string& charset);

}  // namespace velnor
