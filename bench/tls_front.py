#!/usr/bin/python3
"""Implicit TLS in front of a plain SMTP server on loopback, for the sending benchmarks' TLS runs.

    bench/tls_front.py CERT KEY LISTEN_PORT TARGET_PORT

Listens on 127.0.0.1 and ::1 (where there is one) at LISTEN_PORT, ends each client's TLS and passes the bytes both ways
to 127.0.0.1:TARGET_PORT. Prints "READY" once it listens; stops on SIGTERM.
"""
import asyncio
import signal
import socket
import ssl
import sys


async def pipe(reader, writer):
    try:
        while data := await reader.read(65536):
            writer.write(data)
            await writer.drain()
    except (ConnectionError, ssl.SSLError):
        pass
    finally:
        writer.close()


async def main():
    cert, key, listen, target = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)

    async def serve(client_reader, client_writer):
        try:
            server_reader, server_writer = await asyncio.open_connection("127.0.0.1", target)
        except OSError:
            client_writer.close()
            return
        await asyncio.gather(pipe(client_reader, server_writer), pipe(server_reader, client_writer))

    hosts = ["127.0.0.1"] + (["::1"] if socket.has_ipv6 else [])
    servers = []
    for host in hosts:
        try:
            servers.append(await asyncio.start_server(serve, host, listen, ssl=context, backlog=512))
        except OSError:
            if host == "127.0.0.1":
                raise
    print("READY", flush=True)
    stop = asyncio.Event()
    asyncio.get_running_loop().add_signal_handler(signal.SIGTERM, stop.set)
    await stop.wait()


asyncio.run(main())
