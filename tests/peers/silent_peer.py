#!/usr/bin/python3
# A server on 127.0.0.1 that takes every connection, keeps it and never says a word. Prints "READY <port>" once it
# listens and "ACCEPTED <n>" after each connection it took. Stops on SIGTERM.
import socket

listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
listener.bind(("127.0.0.1", 0))
listener.listen(64)
print("READY %d" % listener.getsockname()[1], flush=True)
held = []
while True:
    connection, _ = listener.accept()
    held.append(connection)
    print("ACCEPTED %d" % len(held), flush=True)
