#!/usr/bin/python3
# SMTP test peer on aiosmtpd. Prints "READY <host> <port>" once it listens; each message it accepts becomes
# OUT/NNNN.eml (the bytes as received, dot-unstuffed) and OUT/NNNN.json (the envelope). Stops on SIGTERM.
import argparse, asyncio, itertools, json, logging, os, signal, ssl, warnings
from aiosmtpd.smtp import SMTP, AuthResult

p = argparse.ArgumentParser()
p.add_argument("--host", default="127.0.0.1")
p.add_argument("--port", type=int, default=0)              # 0: any free port
p.add_argument("--out", required=True)                     # folder for received mail
p.add_argument("--tls-cert")
p.add_argument("--tls-key")
p.add_argument("--tls-mode", choices=["implicit", "starttls"], default="implicit")
p.add_argument("--auth", metavar="USER:PASS")               # AUTH PLAIN/LOGIN required
p.add_argument("--user-prompt", default="Username:")       # first AUTH LOGIN prompt
p.add_argument("--reject", action="append", default=[])    # answer 550 to RCPT TO
p.add_argument("--reject-file")                            # more such addresses, a line each, read at every RCPT TO
p.add_argument("--slow-file")                              # while it exists: seconds each message's answer waits
p.add_argument("--quit-delay", type=float, default=0)      # seconds each answer to QUIT waits
a = p.parse_args()
warnings.filterwarnings("ignore", "Requiring AUTH")
logging.basicConfig(level=logging.ERROR)
os.makedirs(a.out, exist_ok=True)
seq = itertools.count(1)


def put(path, data):  # readers never see half a file
    with open(path + ".tmp", "wb") as f:
        f.write(data)
    os.rename(path + ".tmp", path)


def rejected():  # the file may change between two sessions, so a test can let the refused through later
    names = list(a.reject)
    if a.reject_file and os.path.exists(a.reject_file):
        with open(a.reject_file, encoding="utf-8") as f:
            names += f.read().split()
    return {name.lower() for name in names}


def answer_delay():  # read at every message, so a test can slow the server down mid-way
    try:
        with open(a.slow_file, encoding="utf-8") as f:
            return float(f.read().strip() or 0)
    except (TypeError, OSError, ValueError):
        return 0


class Handler:
    async def handle_RCPT(self, server, session, env, address, rcpt_options):
        if address.lower() in rejected():
            return "550 5.1.1 <%s>: Recipient address rejected" % address
        env.rcpt_tos.append(address)
        env.rcpt_options.extend(rcpt_options)
        return "250 OK"

    async def handle_DATA(self, server, session, env):
        n = "%04d" % next(seq)
        base = os.path.join(a.out, n)
        put(base + ".eml", env.original_content)
        put(base + ".json", json.dumps({
            "mail_from": env.mail_from, "rcpt_tos": env.rcpt_tos, "helo": session.host_name,
            "auth_login": session.login_data.decode() if session.login_data else None,
            "tls": server.transport.get_extra_info("ssl_object") is not None,
            "size": len(env.original_content)}).encode())
        delay = answer_delay()
        if delay > 0:
            await asyncio.sleep(delay)
        return "250 2.0.0 OK queued as %s" % n

    async def handle_QUIT(self, server, session, env):
        if a.quit_delay > 0:
            await asyncio.sleep(a.quit_delay)
        return "221 Bye"


class PeerSMTP(SMTP):
    AuthLoginUsernameChallenge = a.user_prompt
    AuthLoginPasswordChallenge = "Password:"


def authenticator(server, session, envelope, mechanism, auth_data):
    user, _, pw = a.auth.partition(":")
    ok = auth_data.login == user.encode() and auth_data.password == pw.encode()
    return AuthResult(success=ok, handled=False, auth_data=auth_data)


ctx = None
if a.tls_cert:
    ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    ctx.load_cert_chain(a.tls_cert, a.tls_key)
kw = dict(hostname="peer.test", decode_data=False, enable_SMTPUTF8=True,
          tls_context=ctx if a.tls_mode == "starttls" else None,
          auth_require_tls=(ctx is not None and a.tls_mode == "starttls"))
if a.auth:
    kw.update(auth_required=True, authenticator=authenticator)

loop = asyncio.new_event_loop()
srv = loop.run_until_complete(loop.create_server(lambda: PeerSMTP(Handler(), loop=loop, **kw),
                                                 a.host, a.port, ssl=ctx if a.tls_mode == "implicit" else None))
print("READY %s %d" % srv.sockets[0].getsockname()[:2], flush=True)
for sig in (signal.SIGTERM, signal.SIGINT):
    loop.add_signal_handler(sig, loop.stop)
loop.run_forever()
srv.close()
