// The lower case of a code point as the system's Unicode tables have it, without regard to the user's locale
// (text_fold_posix.cpp, text_fold_win32.cpp). For text.cpp.
#pragma once

namespace platform {

// Surrogates come back as they are: they stand for malformed bytes.
char32_t Fold(char32_t c);

}  // namespace platform
