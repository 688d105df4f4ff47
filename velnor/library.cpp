// Library start-up. The tables are function-local statics built on first use; the one thing the sockets need
// before any export runs is that a peer closing its end reports an error instead of ending the process.
#include <csignal>

namespace {

struct LibraryStart {
  LibraryStart() {
    struct sigaction current {};
    if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) std::signal(SIGPIPE, SIG_IGN);
  }
};

const LibraryStart start;

}  // namespace
