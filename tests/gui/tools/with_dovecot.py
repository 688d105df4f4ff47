#!/usr/bin/python3
"""Runs a command beside a throw-away dovecot POP3 server on 127.0.0.1.

The server has one user whose mailbox holds a subscribe request, an unsubscribe request, a bounce and a second
subscribe request; the command finds the server in TORVANE_TEST_POP3_PORT, TORVANE_TEST_POP3_USER and
TORVANE_TEST_POP3_PASSWORD. The server is stopped when the command ends; the command's exit code is returned.
usage: with_dovecot.py SOURCE_DIR -- COMMAND...
"""
import os, shutil, signal, socket, subprocess, sys, tempfile, time

USER, PASSWORD = "list@example.test", "secret"
MESSAGES = [
    "From: Ann <ann@a.example>\nTo: list@example.test\nSubject: subscribe please\n"
    "Date: Tue, 01 Dec 2026 10:00:00 +0000\n\nadd me\n",
    "From: bob@b.example\nTo: list@example.test\nSubject: Unsubscribe\n"
    "Date: Tue, 01 Dec 2026 10:01:00 +0000\n\nremove me\n",
    "From: Mail Delivery System <mailer-daemon@c.example>\nTo: list@example.test\n"
    "Subject: Undelivered Mail Returned to Sender\nDate: Tue, 01 Dec 2026 10:02:00 +0000\n\n550 no such user\n",
    "From: Carl <carl@d.example>\nTo: list@example.test\nSubject: SUBSCRIBE\n"
    "Date: Tue, 01 Dec 2026 10:03:00 +0000\n\nme too\n",
]


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for_greeting(port, master, deadline):
    while time.time() < deadline:
        if master.poll() is not None:
            return False
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=1) as s:
                if s.recv(64).startswith(b"+OK"):
                    return True
        except OSError:
            time.sleep(0.05)
    return False


def main():
    source, command = sys.argv[1], sys.argv[sys.argv.index("--") + 1:]
    folder = tempfile.mkdtemp(prefix="tp3", dir="/tmp")  # short: socket paths must stay below 108 bytes
    os.chmod(folder, 0o755)
    master = None
    try:
        for sub in ("run", "state", "passwd.d"):
            os.makedirs(os.path.join(folder, sub))
        maildir = os.path.join(folder, "home", USER, "Maildir")
        for sub in ("new", "cur", "tmp"):
            os.makedirs(os.path.join(maildir, sub))
        for number, message in enumerate(MESSAGES, 1):
            with open(os.path.join(maildir, "new", "100000000%d.M%dP1.peer" % (number, number)), "w") as f:
                f.write(message)
        subprocess.run(["chown", "-R", "65534:65534", os.path.join(folder, "home")], check=True)
        with open(os.path.join(folder, "passwd.d", USER), "w") as f:
            f.write("%s:{PLAIN}%s\n" % (USER, PASSWORD))
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=localhost",
                        "-days", "1", "-keyout", os.path.join(folder, "key.pem"),
                        "-out", os.path.join(folder, "cert.pem")], check=True, capture_output=True)
        port, tls_port = free_port(), free_port()
        with open(os.path.join(source, "tests/peers/pop3_dovecot.conf.in")) as f:
            config = f.read()
        config = config.replace("@DIR@", folder).replace("@PORT@", str(port)).replace("@TLS_PORT@", str(tls_port))
        config_path = os.path.join(folder, "dovecot.conf")
        with open(config_path, "w") as f:
            f.write(config)
        dovecot = shutil.which("dovecot") or "/usr/sbin/dovecot"  # sbin may be missing from PATH
        master = subprocess.Popen([dovecot, "-F", "-c", config_path], start_new_session=True)
        if not wait_for_greeting(port, master, time.time() + 20):
            log = os.path.join(folder, "dovecot.log")
            sys.stderr.write("dovecot did not answer\n" + (open(log).read()[-2000:] if os.path.exists(log) else ""))
            return 1
        environment = dict(os.environ, TORVANE_TEST_POP3_PORT=str(port), TORVANE_TEST_POP3_USER=USER,
                           TORVANE_TEST_POP3_PASSWORD=PASSWORD)
        return subprocess.call(command, env=environment)
    finally:
        if master and master.poll() is None:
            os.killpg(master.pid, signal.SIGTERM)
            try:
                master.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(master.pid, signal.SIGKILL)
                master.wait()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
