#include "tests/support/environment.h"

#include <cstdlib>
#include <ctime>

namespace test {

// The C runtime's copy of the environment, which getenv and its time zone read; "" removes a variable.
void SetEnvironment(const char* name, const std::optional<std::string>& value) {
  ::_putenv_s(name, value ? value->c_str() : "");
}

std::optional<std::string> Environment(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? std::optional<std::string>(value) : std::nullopt;
}

void ReadTimeZone() { ::_tzset(); }

}  // namespace test
