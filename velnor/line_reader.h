// The one line-reading algorithm of the plain and the TLS transport. A stream offers: Peek (look at available
// bytes without taking them; kWouldBlock when none are ready yet), Take (remove bytes already peeked) and
// WaitReadable (wait for data with a time-out and the run flag).
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <sys/types.h>

namespace velnor {

using Clock = std::chrono::steady_clock;

enum class WaitResult { kReady, kTimeout, kStopped };

// How a line read ended.
enum class LineEnd {
  kLine,      // a whole line (its end taken from the stream, not stored)
  kFull,      // the buffer filled up before the line end: the rest of the line follows on the next read
  kTimeout,   // nothing arrived for a whole wait; the buffer holds what came before
  kDeadline,  // the read's overall deadline passed; the buffer holds what came before
  kStopped,   // the run flag read 0
  kClosed,    // the peer closed the connection or it broke
};

struct LineRead {
  LineEnd end = LineEnd::kClosed;
  size_t length = 0;  // text bytes in the buffer
  size_t taken = 0;   // bytes taken from the stream, line end included
};

// How long a read may wait: each wait for data at most idle, and nothing after the deadline. A cleared run flag
// ends any wait within a poll slice, or, with a grace, lets the server go on for that long first.
struct ReadWait {
  int* run_flag = nullptr;
  std::chrono::milliseconds idle{60000};
  Clock::time_point deadline = Clock::time_point::max();
  std::chrono::milliseconds stop_grace{0};
};

constexpr ssize_t kWouldBlock = -2;

// Waits for fd to become ready for events, in short poll slices so a cleared run flag is seen promptly. Errors and
// hang-ups count as ready: the next receive or send reports them.
WaitResult WaitForFd(int fd, short events, int* run_flag, int timeout_ms);

// Reads one line into buffer (room text bytes plus a terminating zero). Never takes a byte past the line end.
// CR, LF and CR LF each end a line; skip_lf remembers a line that ended with a CR as the last byte read, so that
// the LF of a CR LF split between two reads does not make an empty line.
template <class Stream>
LineRead ReadLineFrom(Stream& stream, bool& skip_lf, char* buffer, size_t room, const ReadWait& wait) {
  LineRead read;
  buffer[0] = '\0';
  char chunk[4096];
  int* run_flag = wait.run_flag;
  Clock::time_point deadline = wait.deadline;
  bool stopped = false;  // the run flag was cleared and the grace is running
  for (;;) {
    if (read.length >= room) {
      read.end = LineEnd::kFull;
      return read;
    }
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) {
      read.end = stopped ? LineEnd::kStopped : LineEnd::kDeadline;
      return read;
    }
    const auto wait_ms = std::min(wait.idle, std::chrono::ceil<std::chrono::milliseconds>(left));
    WaitResult ready = stream.WaitReadable(run_flag, static_cast<int>(wait_ms.count()));
    if (ready == WaitResult::kStopped && wait.stop_grace.count() > 0) {
      stopped = true;
      run_flag = nullptr;
      deadline = std::min(deadline, Clock::now() + wait.stop_grace);
      continue;
    }
    if (ready != WaitResult::kReady) {
      read.end = ready == WaitResult::kStopped || stopped ? LineEnd::kStopped
                 : Clock::now() >= deadline               ? LineEnd::kDeadline
                                                          : LineEnd::kTimeout;
      return read;
    }
    size_t space = room - read.length;
    // One byte more than fits, to see a line end that directly follows a full buffer.
    ssize_t n = stream.Peek(chunk, std::min(space + 1, sizeof chunk));
    if (n == kWouldBlock) continue;
    if (n <= 0) {
      read.end = LineEnd::kClosed;
      return read;
    }
    size_t count = static_cast<size_t>(n);
    if (skip_lf) {
      skip_lf = false;
      if (chunk[0] == '\n') {
        if (!stream.Take(1)) return read;
        continue;
      }
    }
    const char* end = std::find_if(chunk, chunk + count, [](char c) { return c == '\r' || c == '\n'; });
    size_t text = static_cast<size_t>(end - chunk);
    if (text < count && text <= space) {
      size_t line_end = 1;
      if (*end == '\r') {
        if (text + 1 < count) {
          if (end[1] == '\n') line_end = 2;
        } else {
          skip_lf = true;  // the LF, if one comes, belongs to this line
        }
      }
      if (!stream.Take(text + line_end)) return read;
      std::memcpy(buffer + read.length, chunk, text);
      read.length += text;
      read.taken += text + line_end;
      buffer[read.length] = '\0';
      read.end = LineEnd::kLine;
      return read;
    }
    size_t keep = std::min(count, space);
    if (!stream.Take(keep)) return read;
    std::memcpy(buffer + read.length, chunk, keep);
    read.length += keep;
    read.taken += keep;
    buffer[read.length] = '\0';
  }
}

}  // namespace velnor
