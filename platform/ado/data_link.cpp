// Native build: there is no dialog to show.
#include "platform/ado/data_link.h"

namespace platform::ado {

DataLinkResult PromptDataLink(std::string_view, std::string&) { return DataLinkResult::Unavailable; }

}  // namespace platform::ado
