/*
 * Takes the text from a path's last dot, lower-cases it and looks for an exact match in a small
 * constant table, so a lookup shares no state with another.
 */
#include "velnor/mime/media_types.h"

#include "velnor/text_util.h"

#include <utility>

namespace velnor {

namespace {

// Keys need their leading dot and lower case, because they are compared whole with a suffix in
// that form.
constexpr std::pair<std::string_view, std::string_view> kMimeTypeByExtension[] = {
    {".xls", "application/vnd.ms-excel"}, {".ppt", "application/vnd.ms-powerpoint"},
    {".rm", "application/x-pn-realaudio"}, {".doc", "application/msword"},
    {".pdf", "application/pdf"},          {".zip", "application/zip"},
    {".mp3", "application/mpeg"},         {".wav", "application/x-wav"},
    {".mov", "video/quicktime"},          {".avi", "video/x-msvideo"},
    {".jpg", "image/pjpeg"},              {".bmp", "image/bmp"},
    {".gif", "image/gif"},                {".png", "image/png"},
    {".tif", "image/tiff"},               {".htm", "text/html"},
    {".txt", "text/plain"},               {".trf", "text/rtf"},
    {".xml", "text/xml"},                 {".mpg", "video/mpeg"},
};

}  // namespace

std::string MimeTypeFromExtension(std::string_view path) {
  size_t dot = path.rfind('.');
  // "A.TAR.ZIP" gives ".zip"; a path without a dot gives an empty extension, which equals no key.
  std::string extension = dot == std::string_view::npos ? std::string() : ToLower(path.substr(dot));
  for (const auto& [ext, type] : kMimeTypeByExtension)
    if (extension == ext) return std::string(type);
  return "application/octet-stream";
}

}  // namespace velnor
