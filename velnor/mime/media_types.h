// The media type an attachment gets from its file name's extension.
#pragma once

#include <string>
#include <string_view>

namespace velnor {

// By the lower-cased extension (from the last "."); "application/octet-stream" for any other.
std::string MimeTypeFromExtension(std::string_view path);

}  // namespace velnor
