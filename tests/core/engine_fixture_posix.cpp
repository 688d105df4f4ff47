// The engine fixture's system half on Linux: threads from /proc, the workers' files in memory taken away by a limit of
// open files.
#include "tests/core/engine_fixture.h"

#include <algorithm>
#include <filesystem>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

namespace test {

struct NoFilesInMemory::Saved {
  rlimit limit{};
};

// Too low for the workers' files in memory (platform::OpenFilesAllow), enough for everything else of a test.
NoFilesInMemory::NoFilesInMemory(bool take_away) {
  rlimit now{};
  if (!take_away || getrlimit(RLIMIT_NOFILE, &now) != 0) return;
  rlimit fewer = now;
  fewer.rlim_cur = std::min<rlim_t>(now.rlim_cur, 200);
  if (setrlimit(RLIMIT_NOFILE, &fewer) == 0) saved_ = std::make_unique<Saved>(Saved{now});
}

NoFilesInMemory::~NoFilesInMemory() {
  if (saved_) setrlimit(RLIMIT_NOFILE, &saved_->limit);
}

bool MakeFullFile(const std::string& path) { return symlink("/dev/full", path.c_str()) == 0; }

void RemoveFullFile(const std::string& path) { unlink(path.c_str()); }

int ThreadCount() {
  int n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

struct PeakFiles::Watch {
  int fd = -1;
  int watch = -1;
};

PeakFiles::PeakFiles(const std::string& folder) : watch_(std::make_unique<Watch>()) {
  watch_->fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (watch_->fd >= 0) {
    watch_->watch = inotify_add_watch(watch_->fd, folder.c_str(), IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO);
  }
}

PeakFiles::~PeakFiles() {
  if (watch_->fd >= 0) close(watch_->fd);
}

bool PeakFiles::ok() const { return watch_->watch >= 0; }

int PeakFiles::Peak() {
  alignas(inotify_event) char buffer[65536];
  for (ssize_t n; (n = read(watch_->fd, buffer, sizeof buffer)) > 0;) {
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->mask & IN_Q_OVERFLOW) lost_ = true;
      if (event->mask & (IN_CREATE | IN_MOVED_TO)) peak_ = std::max(peak_, ++now_);
      if (event->mask & (IN_DELETE | IN_MOVED_FROM)) --now_;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return lost_ ? -1 : peak_;
}

}  // namespace test
