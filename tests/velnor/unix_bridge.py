#!/usr/bin/python3
# Runs a Unix program (openssl, its s_server) for a TLS test under Wine, which starts Unix programs without a handle to
# them or their standard streams: connects to 127.0.0.1:PORT and carries the program's standard input and output over
# that connection (standard error is dropped).
#   unix_bridge.py PORT [--status] PROGRAM ARG...
# The end of the test's sending closes the program's input; a program that has not ended a moment later is stopped
# with SIGTERM. With --status the program reads no input, and "exit N" follows its output once it ended.
import os, socket, subprocess, sys, threading

os.environ["PATH"] = "/usr/local/bin:/usr/bin:/bin"
port, args = int(sys.argv[1]), sys.argv[2:]
status = args[:1] == ["--status"]
if status:
    args = args[1:]
link = socket.create_connection(("127.0.0.1", port))
child = subprocess.Popen(args, stdin=subprocess.DEVNULL if status else subprocess.PIPE, stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL)


def feed():
    try:
        while True:
            data = link.recv(65536)
            if not data:
                break
            child.stdin.write(data)
            child.stdin.flush()
    except OSError:
        pass
    try:
        child.stdin.close()
    except OSError:
        pass
    try:
        child.wait(0.3)
    except subprocess.TimeoutExpired:
        child.terminate()


if not status:
    threading.Thread(target=feed, daemon=True).start()
try:
    while True:
        data = child.stdout.read1(65536)
        if not data:
            break
        link.sendall(data)
    child.wait()
    if status:
        link.sendall(b"exit %d\n" % child.returncode)
    link.shutdown(socket.SHUT_RDWR)
except OSError:
    child.terminate()
link.close()
