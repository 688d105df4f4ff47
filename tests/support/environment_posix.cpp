/*
 * Works on the process's own environment through the C library, where a variable set to empty text
 * stays distinct from an unset one.
 */
#include "tests/support/environment.h"

#include <cstdlib>
#include <ctime>

namespace test {

void SetEnvironment(const char* name, const std::optional<std::string>& value) {
  if (value) {
    ::setenv(name, value->c_str(), 1);
  } else {
    ::unsetenv(name);
  }
}

std::optional<std::string> Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

void ReadTimeZone() { ::tzset(); }

}  // namespace test
