#!/usr/bin/python3
# Runs a Unix program for a test that runs under Wine (tests/support/process_win32.cpp). Wine starts a Unix program
# without a handle to it or its standard streams, so this script holds it: it connects to 127.0.0.1:PORT, gives the
# program that connection as its standard output, and ends it with SIGTERM (SIGKILL 5 s later) once the test closes
# the connection or goes away. When the program ends by itself, the connection is shut down.
#   unix_child.py PORT [--stderr FILE] PROGRAM ARG...
import socket, subprocess, sys, threading

port, args = int(sys.argv[1]), sys.argv[2:]
errors = None
if args[:1] == ["--stderr"]:
    errors, args = open(args[1], "wb"), args[2:]
link = socket.create_connection(("127.0.0.1", port))
child = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=link.fileno(), stderr=errors)


def watch():
    child.wait()
    try:
        link.shutdown(socket.SHUT_RDWR)
    except OSError:
        pass


threading.Thread(target=watch, daemon=True).start()
while True:
    try:
        if not link.recv(4096):
            break
    except OSError:
        break
if child.poll() is None:
    child.terminate()
    try:
        child.wait(5)
    except subprocess.TimeoutExpired:
        child.kill()
        child.wait()
link.close()
