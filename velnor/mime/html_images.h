// Images an HTML body references as local files go with the message: each reference becomes a "cid:" reference to
// an attached copy.
#pragma once

#include <string>
#include <vector>

namespace velnor {

// Rewrites the image references of img, bgsound, body, table, th and td tags whose files exist, appending each
// new file with its Content-ID ("<attachN@velnor>") to the two lists; a file referenced again keeps its first
// Content-ID. Each kind of tag stops at its first reference that is no file. Returns the length of the lists.
int EmbedHtmlImages(std::string& html, std::vector<std::string>& paths, std::vector<std::string>& content_ids);

}  // namespace velnor
