/*
 * Runs a private postfix for the tests and reads back what it delivered. The constructor makes the
 * queue folders, writes main.cf and master.cf for a free port, starts the master daemon and sets
 * port_ only when that port answers, so a failure at any step leaves the peer not ready. Delivered
 * waits for the queue to drain and then reads the maildir that all recipients share; Forget
 * empties it between checks. The two free functions take a delivered message apart.
 */
#include "tests/velnor/postfix_peer.h"

#include "tests/velnor/unix_peer.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace test {
namespace {

constexpr const char* kMaster = "/usr/lib/postfix/sbin/master";

// Walks subfolders too. Errors go into the error_code instead of being thrown, because the daemons
// move files while this counts; a folder that cannot be opened counts as 0.
size_t FilesIn(const fs::path& folder) {
  std::error_code error;
  size_t count = 0;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    count += it->is_regular_file(error);
  return count;
}

// The queue folders the daemons expect, owned and guarded as postfix's own set-up makes them, and the folder the
// virtual delivery agent writes as nobody. False without root, the postfix user and group, or the master daemon.
bool MakeFolders(const std::string& root) {
  const std::string r = ShellWord(root);
  // The checks come first, and set -e ends the script at the first one that fails, so no folder is
  // made without root or postfix.
  return RunUnixShell("set -e; [ \"$(id -u)\" = 0 ]; id postfix >/dev/null; getent group postdrop >/dev/null; "
                      "[ -x " + std::string(kMaster) + " ]; cd " + r + "; "
                      "for d in active bounce corrupt defer deferred flush hold incoming private saved trace; do "
                      "mkdir -p queue/$d; chown postfix:root queue/$d; chmod 700 queue/$d; done; "
                      "mkdir -p queue/maildrop queue/public queue/pid data mail; "
                      "chown postfix:postdrop queue/maildrop queue/public; chmod 730 queue/maildrop; "
                      "chmod 710 queue/public; chown postfix:root data; chown 65534:65534 mail") == 0;
}

}  // namespace

PostfixPeer::PostfixPeer(const std::string& domains, const std::string& settings) {
  const fs::path root = dir_.path();
  if (!MakeFolders(platform::Utf8FromPath(root))) return;

  const int port = FreePort();
  // The daemon reads this form of the path, in its configuration and on its command line; the test
  // itself writes the files through root.
  const std::string r = PeerPath(platform::Utf8FromPath(root));
  // static: maps every recipient to box/, whose trailing slash makes it a maildir. The ids 65534
  // match the owner given to the mail folder. The caller's settings come last because postfix uses
  // the last value given for a name.
  WriteFile(root / "main.cf",
            "compatibility_level = 3.6\n"
            "queue_directory = " + r + "/queue\n"
            "data_directory = " + r + "/data\n"
            "mail_owner = postfix\n"
            "setgid_group = postdrop\n"
            "inet_interfaces = 127.0.0.1\n"
            "inet_protocols = ipv4\n"
            "myhostname = postfix.test\n"
            "mydestination =\n"
            "mynetworks = 127.0.0.0/8\n"
            "smtpd_relay_restrictions = permit_mynetworks, reject\n"
            "alias_maps =\n"
            "alias_database =\n"
            "smtp_dns_support_level = disabled\n"
            "local_header_rewrite_clients =\n"
            "virtual_mailbox_domains = " + domains + "\n"
            "virtual_mailbox_base = " + r + "/mail\n"
            "virtual_mailbox_maps = static:box/\n"
            "virtual_uid_maps = static:65534\n"
            "virtual_gid_maps = static:65534\n" + settings);
  // The fifth column is n throughout, so no daemon is confined to the queue folder. The virtual
  // agent also has n for unprivileged, as it needs root to switch to the mailbox owner.
  WriteFile(root / "master.cf",
            "127.0.0.1:" + std::to_string(port) + " inet n - n - - smtpd\n"
            "cleanup unix n - n - 0 cleanup\n"
            "qmgr unix n - n 300 1 qmgr\n"
            "rewrite unix - - n - - trivial-rewrite\n"
            "bounce unix - - n - 0 bounce\n"
            "defer unix - - n - 0 bounce\n"
            "trace unix - - n - 0 bounce\n"
            "anvil unix - - n - 1 anvil\n"
            "proxymap unix - - n - - proxymap\n"
            "virtual unix - n n - - virtual\n");
  master_ = std::make_unique<Process>(std::vector<std::string>{kMaster, "-c", r, "-s"});
  if (WaitForPort("127.0.0.1", port, 30000)) port_ = port;  // generous: under Wine starts are slower
}

PostfixPeer::~PostfixPeer() {
  // The pointer is null when the folders could not be made. Stopping here ends the daemons before
  // dir_, destroyed after this body, takes their folder away.
  if (master_) master_->Stop();
}

std::vector<std::string> PostfixPeer::Delivered(int timeout_ms) const {
  const fs::path queue = dir_.path() / "queue";
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  // Messages put off to the deferred queue are not waited for. When the time runs out, the list
  // holds whatever has arrived.
  while (FilesIn(queue / "incoming") + FilesIn(queue / "active") > 0 && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::vector<fs::path> files;
  std::error_code error;
  // Before the first delivery this folder may not exist; the error_code then makes the list empty.
  for (const auto& entry : fs::directory_iterator(dir_.path() / "mail" / "box" / "new", error))
    files.push_back(entry.path());
  // In the order written; maildir names break ties.
  std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
    return fs::last_write_time(a) < fs::last_write_time(b) ||
           (fs::last_write_time(a) == fs::last_write_time(b) && a < b);
  });
  std::vector<std::string> messages;
  for (const fs::path& file : files) messages.push_back(ReadFile(file));
  return messages;
}

// Does not wait for the queue, so a message still in it would turn up afterwards; call Delivered
// first.
void PostfixPeer::Forget() const {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(dir_.path() / "mail" / "box" / "new", error))
    fs::remove(entry.path(), error);
}

std::string DeliveredBody(const std::string& message) {
  size_t blank = message.find("\n\n");
  // Steps over both line ends: "A: b\n\nhi" gives "hi".
  return blank == std::string::npos ? std::string() : message.substr(blank + 2);
}

std::string DeliveredHeader(const std::string& message, const std::string& name) {
  size_t at = message.rfind(name + ": ", 0) == 0 ? 0 : message.find("\n" + name + ": ");
  if (at == std::string::npos) return {};
  // A match after a line end starts at that "\n", hence the extra 1. In "To: a\nX: b\n" the name X
  // is found at 5, and 5 + 1 + 1 + 2 = 9 is the "b".
  at += (at == 0 ? 0 : 1) + name.size() + 2;
  return message.substr(at, message.find('\n', at) - at);
}

}  // namespace test
