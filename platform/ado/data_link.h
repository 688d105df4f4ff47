// The data link dialog, where the user builds a connection string. The window build supplies the dialog; without
// one the prompt is unavailable.
#pragma once

#include <string>
#include <string_view>

namespace platform::ado {

enum class DataLinkResult { Unavailable, Cancelled, Chosen };

// Shows the dialog, starting from existing when it is not empty; the chosen string goes to chosen.
DataLinkResult PromptDataLink(std::string_view existing, std::string& chosen);

}  // namespace platform::ado
