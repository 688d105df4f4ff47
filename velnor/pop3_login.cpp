#include "velnor/pop3_login.h"

#include "velnor/handle_table.h"

namespace velnor {

LoginResult Pop3LogIn(const Pop3Account& account, int* run_flag, const Pop3Log& log) {
  LoginResult result;
  auto fail = [&result](LoginFailure failure) {
    result.failure = failure;
    result.connection.reset();
    return std::move(result);
  };

  std::vector<Ipv4Address> addresses = ResolveIpv4(account.server);
  if (addresses.empty()) return fail(LoginFailure::kResolve);

  ConnectResult connected;
  if (account.ssl) {
    if (!SslInitLibrary()) return fail(LoginFailure::kTlsInit);
    if (IsRunning(run_flag)) connected = ConnectTls(account.server, account.port, run_flag);
  } else {
    connected = ConnectPlain(addresses.front(), account.port, run_flag);
  }
  if (!connected.connection.IsOpen()) return fail(LoginFailure::kConnect);
  result.connection = std::make_shared<Connection>(std::move(connected.connection));
  Connection& connection = *result.connection;

  std::string greeting;  // its text is not examined: some servers greet oddly and still serve
  if (!ReadReply(connection, run_flag, &greeting)) return fail(LoginFailure::kGreeting);
  if (log) log("RECV", greeting);

  std::string user(CommandArgument(account.user));
  if (!Pop3Command(connection, run_flag, log, "USER " + user + "\r\n", &result.reply))
    return fail(LoginFailure::kUser);
  std::string password(CommandArgument(account.password));
  if (!Pop3Command(connection, run_flag, log, "PASS " + password + "\r\n", &result.reply, nullptr,
                   "PASS ********\r\n"))
    return fail(LoginFailure::kPass);
  return result;
}

}  // namespace velnor
