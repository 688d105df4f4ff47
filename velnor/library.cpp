// Library start-up. The tables are function-local statics built on first use; the one thing the sockets need
// before any export runs is that a peer closing its end reports an error instead of ending the process.
#include "platform/process.h"

namespace {

struct LibraryStart {
  LibraryStart() { platform::KeepRunningOnClosedPipes(); }
};

const LibraryStart start;

}  // namespace
