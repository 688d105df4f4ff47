/*
 * Answers with a single backslash, written escaped in the literal.
 */
#include "platform/path_separator.h"

namespace platform {

char PathSeparator() { return '\\'; }

}  // namespace platform
