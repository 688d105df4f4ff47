/*
 * Takes an account from bare names to a connection that has passed USER and PASS. The steps run in
 * strict order, and the first that fails ends the login with its own failure code, which callers
 * turn into text. Both arguments are checked before the name is resolved, so an unusable one
 * causes no network traffic. Every failure drops the connection, so a caller gets one only
 * together with kNone.
 */
#include "velnor/pop3_login.h"

#include "velnor/handle_table.h"

namespace velnor {

LoginResult Pop3LogIn(const Pop3Account& account, int* run_flag, const Pop3Limits& limits, const Pop3Log& log) {
  LoginResult result;
  // Leaves reply as it stands, so a step with something to report must fill it before calling
  // this.
  auto fail = [&result](Failure failure) {
    result.failure = failure;
    result.connection.reset();
    return std::move(result);
  };

  result.reply = CheckCommandArgument("USER", account.user);
  if (result.reply.empty()) result.reply = CheckCommandArgument("PASS", account.password);
  if (!result.reply.empty()) return fail(Failure::kCommandArgument);

  // Plain connections use the first address; for TLS the list only proves that the name resolves,
  // since ConnectTls takes the name itself.
  std::vector<Ipv4Address> addresses = ResolveIpv4(account.server, run_flag);
  if (addresses.empty()) return fail(Failure::kPop3ServerWrong);

  ConnectResult connected;
  if (account.ssl) {
    if (!SslInitLibrary()) return fail(Failure::kTlsInit);
    if (IsRunning(run_flag)) connected = ConnectTls(account.server, account.port, run_flag, limits.connect_seconds);
  } else {
    connected = ConnectPlain(addresses.front(), account.port, run_flag, limits.connect_seconds);
  }
  // Tested before the general check below, which would otherwise report a refused certificate as a
  // plain connect failure.
  if (!connected.connection.IsOpen() && !connected.certificate_refusal.empty()) {
    result.reply = FailureText(Failure::kTlsCertificate, {account.server, std::to_string(account.port),
                                                          connected.certificate_refusal});
    return fail(Failure::kTlsCertificate);
  }
  if (!connected.connection.IsOpen()) return fail(Failure::kPop3Connect);
  result.connection = std::make_shared<Connection>(std::move(connected.connection));
  Connection& connection = *result.connection;

  // The greeting's text is not examined: some servers greet oddly and still serve.
  std::string greeting;
  if (ReadStatusLine(connection, run_flag, StatusLimits(limits), &greeting) != Failure::kNone)
    return fail(Failure::kPop3Greeting);
  if (log) log("RECV", greeting);

  // A command that gets no reply also counts as refused, because Pop3Command returns false for
  // both.
  if (!Pop3Command(connection, run_flag, limits, log, "USER " + std::string(account.user) + "\r\n", &result.reply))
    return fail(Failure::kUserRefused);
  if (!Pop3Command(connection, run_flag, limits, log, "PASS " + std::string(account.password) + "\r\n",
                   &result.reply, nullptr, "PASS ********\r\n"))
    return fail(Failure::kPasswordRefused);
  return result;
}

}  // namespace velnor
