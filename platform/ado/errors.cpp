/*
 * Maps a status code to its message through a fixed table and falls back to the code in
 * hexadecimal.
 */
#include "platform/ado/ado_types.h"

#include <cstdio>

namespace platform::ado {

std::string ErrorCodeMeaning(HResult code) {
  struct Meaning {
    HResult code;
    const char* text;
  };
  static constexpr Meaning kMeanings[] = {
      {kOk, "The operation completed successfully."},
      {kErrFail, "Unspecified error"},
      {kErrInvalidArgument, "The parameter is incorrect."},
      {kErrCommandErrors, "The command contained one or more errors."},
      {kErrNoTable, "The table does not exist."},
      {kErrItemNotFound, "Item cannot be found in the collection corresponding to the requested name or ordinal."},
      {kErrNoCurrentRecord,
       "Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a current "
       "record."},
      {kErrObjectClosed, "Operation is not allowed when the object is closed."},
      {kErrInvalidConnection,
       "The connection cannot be used to perform this operation. It is either closed or invalid in this context."},
      {kErrProviderNotFound, "Provider cannot be found. It may not be properly installed."},
  };
  // The first match wins. kErrInstallableIsam has the same number as kErrFail, so it reads
  // "Unspecified error" here.
  for (const auto& m : kMeanings)
    if (m.code == code) return m.text;
  char text[40];
  // The cast prints the bits instead of a negative number: -1 gives 0xFFFFFFFF. The text takes 25
  // bytes with its terminator, so 40 is enough.
  std::snprintf(text, sizeof text, "Unknown error 0x%08X", static_cast<unsigned>(code));
  return text;
}

}  // namespace platform::ado
