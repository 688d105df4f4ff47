// A SQLite database whose write lock another process holds, as a busy or slow database server would: a reader of it
// (the SQLite ODBC driver) waits until the lock is let go. Made with a table "people" (email, name) of three rows
// when the file does not exist yet.
#pragma once

#include "tests/gui/support/host_program.h"

#include <memory>
#include <string>

namespace gui_test {

class HeldDatabase {
 public:
  explicit HeldDatabase(std::string path);
  ~HeldDatabase() { Release(); }
  HeldDatabase(const HeldDatabase&) = delete;
  HeldDatabase& operator=(const HeldDatabase&) = delete;

  // The lock is held (false when the holder could not take it).
  bool held() const { return held_; }
  // Lets the lock go and waits until the holder has ended; false when the holder had already given the lock up on its
  // own (after a minute: whoever read the database meanwhile waited for that).
  bool Release();

 private:
  std::string path_;
  std::string release_file_;
  std::unique_ptr<HostProgram> holder_;
  bool held_ = false;
};

}  // namespace gui_test
