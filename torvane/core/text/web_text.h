// User text as it stands inside web pages and addresses: never as markup, never splitting a URL.
#pragma once

#include <string>
#include <string_view>

namespace torvane {

// "&", "<", ">" and '"' as entities, so that names, addresses and paths show as text, in content and in quoted
// attributes alike.
std::string EscapeHtml(std::string_view text);

// Every byte but the unreserved ones ("A-Za-z0-9-._~") and those in keep as "%XX" (upper-case hex).
std::string PercentEncode(std::string_view text, std::string_view keep = {});

}  // namespace torvane
