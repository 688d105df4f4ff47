// The pseudo-random generator boundaries and message identifiers draw from: the classic C run-time sequence
// (state * 214013 + 2531011, bits 16 to 30), one state per thread.
#pragma once

namespace velnor {

void SeedRandom(unsigned seed);
// 0 to 32767.
int DrawRandom();

}  // namespace velnor
