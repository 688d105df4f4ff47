// The test process's environment: variables set for one scope, and the C runtime's time zone read again from TZ.
// environment_posix.cpp and environment_win32.cpp.
#pragma once

#include <optional>
#include <string>

namespace test {

// Sets the variable, or removes it for nullopt.
void SetEnvironment(const char* name, const std::optional<std::string>& value);
std::optional<std::string> Environment(const char* name);
// Makes the C runtime's local time follow TZ as it is now.
void ReadTimeZone();

// Sets (or with nullopt unsets) a variable and puts the old value back when it goes.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name), old_(Environment(name)) {
    SetEnvironment(name, value);
  }
  ~ScopedEnv() { SetEnvironment(name_, old_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// A time zone (TZ's syntax: "UTC0", "TST-1") for one scope; the one before comes back when it goes.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) : old_(Environment("TZ")) {
    SetEnvironment("TZ", std::string(zone));
    ReadTimeZone();
  }
  ~ScopedTimeZone() {
    SetEnvironment("TZ", old_);
    ReadTimeZone();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<std::string> old_;
};

}  // namespace test
