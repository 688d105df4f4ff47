/*
 * Reads a FIFO through poll and then read, so that a wait for the writer ends at the caller's
 * timeout.
 */
#include "tests/velnor/pop3/message_tap.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace test {

MessageTap::MessageTap(const std::string& path) : path_(path) {
  // O_NONBLOCK lets open return before a writer has come; a blocking open would wait here for one.
  if (mkfifo(path.c_str(), 0600) == 0) reader_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

MessageTap::~MessageTap() {
  if (reader_ >= 0) close(reader_);
  unlink(path_.c_str());
}

long MessageTap::Read(std::string* into, int timeout_ms) {
  pollfd p{reader_, POLLIN, 0};
  if (poll(&p, 1, timeout_ms) <= 0) return -1;
  char chunk[65536];
  const ssize_t n = read(reader_, chunk, sizeof chunk);
  if (n < 0) return -1;
  into->append(chunk, static_cast<size_t>(n));
  return n;
}

}  // namespace test
