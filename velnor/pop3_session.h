// One POP3 mailbox session inside the library, and the session table that holds them.
#pragma once

#include "platform/window.h"
#include "velnor/connection.h"
#include "velnor/handle_table.h"
#include "velnor/pop3_protocol.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velnor {

struct Pop3Session {
  int id = 0;
  platform::WindowHandle log_window = 0;
  int connected = 0;
  // The plain or TLS connection while connected. A command holds its own reference while it talks, so a session
  // removed meanwhile (Pop3STOP from another thread) never pulls the connection from under a running read; the
  // connection closes when the last holder lets it go.
  std::shared_ptr<Connection> connection;
  Pop3Limits limits;  // what the server's replies are held to in this conversation
  std::string account;  // the table's key, compared ignoring case
  std::string server;
  int port = 110;
  int ssl = 0;
  std::string user;
  std::string password;
  int message_count = 0;
  int mailbox_size = 0;
  std::vector<int> retrieved;  // message numbers whose TOP or RETR completed, each once
  std::vector<int> deleted;    // message numbers whose DELE was accepted, each once
  std::string connect_text;
  std::string last_reply;
  std::string log;
};

using Pop3Table = HandleTable<Pop3Session>;

Pop3Table& GetPop3Table();

// The table's current run flag: the caller's int registered by Pop3INIT, else the table's own.
int* Pop3RunFlag();

// What a command needs of a connected session, copied under the lock; the exchange runs without it.
struct Pop3Use {
  std::shared_ptr<Connection> connection;
  Pop3Limits limits;
  platform::WindowHandle log_window = 0;
  int mailbox_size = 0;  // from the last STAT
};

// The connection and log window of a connected session; none for a handle without one.
std::optional<Pop3Use> UseConnectedSession(int handle);

// Runs update on the session under the lock when the table still holds it; false when it does not.
template <class Update>
bool UpdateSession(int handle, Update&& update) {
  Pop3Table& table = GetPop3Table();
  std::lock_guard guard(table.lock);
  Pop3Session* session = table.At(table.Position(handle));
  if (session) update(*session);
  return session != nullptr;
}

// Adds number to a list of message numbers unless it is there already.
void AddOnce(std::vector<int>& numbers, int number);

}  // namespace velnor
