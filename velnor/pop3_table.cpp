/*
 * Holds the process-wide POP3 session table and copies out, under its lock, what work on a
 * connected session needs.
 */
#include "velnor/pop3_session.h"

#include <algorithm>

namespace velnor {

Pop3Table& GetPop3Table() {
  // Never destroyed: detached worker threads may still use it while the program ends.
  static Pop3Table& table = *new Pop3Table;
  return table;
}

int* Pop3RunFlag() { return GetPop3Table().RunFlag(); }

std::optional<Pop3Use> UseConnectedSession(int handle) {
  Pop3Table& table = GetPop3Table();
  std::lock_guard guard(table.lock);
  Pop3Session* session = table.At(table.Position(handle));
  if (!session || !session->connected || !session->connection) return std::nullopt;
  return Pop3Use{session->connection, session->limits, session->log_window, session->mailbox_size};
}

// The linear search keeps first-come order: adding 3 to {3, 5} changes nothing, adding 4 gives {3,
// 5, 4}.
void AddOnce(std::vector<int>& numbers, int number) {
  if (std::find(numbers.begin(), numbers.end(), number) == numbers.end()) numbers.push_back(number);
}

}  // namespace velnor
