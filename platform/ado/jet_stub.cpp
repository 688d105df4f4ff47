/*
 * Refuses every request to open an Access file, filling error and returning null whatever the
 * path.
 */
#include "platform/ado/source.h"

namespace platform::ado::detail {

std::unique_ptr<Source> OpenAccessSource(const std::string&, ErrorInfo& error) {
  error = MakeError(kErrProviderNotFound, "ADODB.Connection", "Access files are not supported yet.");
  return nullptr;
}

}  // namespace platform::ado::detail
