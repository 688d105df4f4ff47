// postfix's smtpd as a test peer on 127.0.0.1, from a throw-away configuration: the master daemon in the
// foreground with smtpd, cleanup, qmgr and the virtual delivery agent, which delivers every accepted message to
// one maildir, in a folder under the Unix /tmp. A Unix program in both builds (under Wine too), stopped with the
// object. Needs root (postfix drops to its own user).
#pragma once

#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/velnor/unix_peer.h"

#include <memory>
#include <string>
#include <vector>

namespace test {

class PostfixPeer {
 public:
  // Accepts mail for the domains given (one word each) from loopback clients; settings: more lines of main.cf.
  explicit PostfixPeer(const std::string& domains = "example.test x.test", const std::string& settings = "");
  ~PostfixPeer();
  PostfixPeer(const PostfixPeer&) = delete;
  PostfixPeer& operator=(const PostfixPeer&) = delete;

  bool ready() const { return port_ > 0; }
  int port() const { return port_; }

  // Every message postfix accepted so far, as delivered (LF line ends, with the Return-Path, X-Original-To,
  // Delivered-To and Received lines it puts on top), in the order of delivery. Waits until the queue is empty, so a
  // message accepted before the call is in the list.
  std::vector<std::string> Delivered(int timeout_ms = 10000) const;
  // Removes the delivered messages.
  void Forget() const;

 private:
  UnixFolder dir_{"pfx"};
  std::unique_ptr<Process> master_;
  int port_ = 0;
};

// The body of a delivered message: what follows its first empty line.
std::string DeliveredBody(const std::string& message);
// The value of its first header line of that name ("Delivered-To"), "" when none.
std::string DeliveredHeader(const std::string& message, const std::string& name);

}  // namespace test
