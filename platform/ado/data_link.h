// The data link dialog, where the user builds a connection string. The window build supplies the dialog; without
// one the prompt is unavailable.
#pragma once

#include <string>
#include <string_view>

namespace platform::ado {

enum class DataLinkResult { Unavailable, Cancelled, Chosen };

// A dialog that shows the string to start from (empty for a new connection) and puts the one chosen in chosen.
using DataLinkDialog = DataLinkResult (*)(std::string_view existing, std::string& chosen);

// The dialog PromptDataLink shows from now on; null for none.
void UseDataLinkDialog(DataLinkDialog dialog);

// Shows the dialog, starting from existing when it is not empty; the chosen string goes to chosen.
DataLinkResult PromptDataLink(std::string_view existing, std::string& chosen);

}  // namespace platform::ado
