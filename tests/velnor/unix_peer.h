// What the mail servers the tests run (dovecot, postfix) need beyond their files: a folder with a short Unix path
// and root's shell for chown and signals. On Linux the test's own calls (unix_peer_posix.cpp); in the Windows build
// Unix programs that Wine starts (unix_peer_win32.cpp), since a PE program has no such calls. The servers are handed
// the folder's files by test::PeerPath.
#pragma once

#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace test {

// A new folder under the Unix /tmp, readable and searchable by every user (the servers drop to users of their own),
// short enough for the servers' socket paths (below 108 bytes). Removed with everything in it when the object goes,
// whoever owns the files.
class UnixFolder {
 public:
  explicit UnixFolder(std::string_view prefix);
  ~UnixFolder();
  UnixFolder(const UnixFolder&) = delete;
  UnixFolder& operator=(const UnixFolder&) = delete;

  // As this program opens it.
  const std::filesystem::path& path() const { return folder_.path(); }
  std::string operator/(std::string_view name) const { return folder_ / name; }

 private:
  TempDir folder_;
};

// Runs a /bin/sh command line as root: its exit code, -1 when it could not run.
int RunUnixShell(const std::string& command);

// Text quoted as one shell word.
inline std::string ShellQuoted(const std::string& text) {
  std::string word = "'";
  for (char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}
// A path of this program's as the peers see it (test::PeerPath), quoted as one shell word.
inline std::string ShellWord(const std::string& path) { return ShellQuoted(PeerPath(path)); }

}  // namespace test
