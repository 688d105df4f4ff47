/*
 * Each draw steps its thread's own state.
 */
#include "velnor/mime/crt_random.h"

#include <cstdint>

namespace velnor {

namespace {
// An unseeded thread starts at 1, so its first draw is 41.
thread_local uint32_t random_state = 1;
}

void SeedRandom(unsigned seed) { random_state = seed; }

int DrawRandom() {
  random_state = random_state * 214013u + 2531011u;
  return static_cast<int>((random_state >> 16) & 0x7FFF);
}

}  // namespace velnor
