#!/usr/bin/python3
"""The Windows build's sending under Wine beside the Linux build's and postfix's smtp-source, judged on CPU time.

    bench/sending_beside_linux.py [--linux DIR] [--windows DIR] [--rounds N] [--recipients N] [--messages N]
                                  [--workers N...] [--bodies BYTES...] [--tls-recipients N] [--only REGEX]

DIR are build folders configured with -DTORVANE_BENCH=ON (defaults build-bench and build-windows in the source tree),
which hold engine_once and smtp_once. One smtp-sink serves every run, on a CPU of its own, with a TLS front
(bench/tls_front.py, implicit TLS, a certificate of its own for "localhost") on another CPU; the senders share the
rest. Per configuration (the engine's job of --recipients recipients, default 10,000, --tls-recipients with TLS, and
the library's SendMail of --messages messages, default 2,000; 8 and 64 workers, 1 KB and 10 KB bodies, plain and TLS) the Linux program, the
Windows program under Wine (its own prefix, one warm wineserver) and, for plain SMTP, smtp-source at the same
concurrency run in turns (which goes first changes each round), each in a process of its own. Each program prepares,
then sends on the script's word: its CPU time per message is that of the sending alone (the report's build included
for the engine), and for the Windows program the CPU time wineserver spent meanwhile (read from /proc before and after)
is added, as is that of Wine's other processes in the prefix. A run counts only when the program reports no failure
and smtp-sink counted every message (the engine's job ends as finished with recipients that failed too). Printed: the medians of the rounds and the ratio Windows (with wineserver) / Linux. Limit:
for the engine, at most 1.5; exit code 1 when a line misses it or a run failed.
"""
import argparse
import os
import re
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import time

import beside_linux

SOURCE = beside_linux.SOURCE
TICK = os.sysconf("SC_CLK_TCK")
LIMIT = 1.5


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for_port(port, seconds=10):
    end = time.time() + seconds
    while time.time() < end:
        try:
            socket.create_connection(("127.0.0.1", port), 0.5).close()
            return True
        except OSError:
            time.sleep(0.05)
    return False


def cpu_seconds(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / TICK
    except (OSError, IndexError, ValueError):
        return 0.0


def prefix_processes(prefix):
    """wineserver's pid and those of the prefix's other processes (its services), from their environment."""
    server, others = None, []
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/environ", "rb") as f:
                env = f.read().split(b"\0")
            with open(f"/proc/{name}/comm") as f:
                comm = f.read().strip()
        except OSError:
            continue
        if b"WINEPREFIX=" + prefix.encode() not in env:
            continue
        if comm.startswith("wineserver"):
            server = int(name)
        else:
            others.append(int(name))
    return server, others


class Sink:
    """smtp-sink on its own CPU, counting the messages it receives, with the TLS front on another CPU."""

    def __init__(self, folder, cpus):
        self.port, self.tls_port = free_port(), free_port()
        self.counts = open(os.path.join(folder, "sink-counts"), "w+b")
        self.sink = subprocess.Popen(["/usr/sbin/smtp-sink", "-c", "-u", "nobody", f"127.0.0.1:{self.port}", "1000"],
                                     stdout=self.counts, stderr=subprocess.DEVNULL,
                                     preexec_fn=lambda: os.sched_setaffinity(0, {cpus[0]}))
        cert, key = os.path.join(folder, "front.pem"), os.path.join(folder, "front.key")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                        "/CN=localhost", "-addext", "subjectAltName=DNS:localhost", "-keyout", key, "-out", cert],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.front = subprocess.Popen(["/usr/bin/python3", os.path.join(SOURCE, "bench/tls_front.py"), cert, key,
                                       str(self.tls_port), str(self.port)], stdout=subprocess.PIPE,
                                      preexec_fn=lambda: os.sched_setaffinity(0, {cpus[1]}))
        if not wait_for_port(self.port) or self.front.stdout.readline().strip() != b"READY":
            raise SystemExit("smtp-sink or the TLS front did not start")

    def received(self):
        """The messages counted so far (each count line is "sess=N quit=N mesg=N\\r")."""
        self.counts.seek(0)
        found = re.findall(rb"mesg=(\d+)\r", self.counts.read())
        return int(found[-1]) if found else 0

    def wait_for(self, count, seconds=10):
        """Whether the count reaches count within seconds: the sink counts a message once it has read its end, and
        through the TLS front that may be a while after its sender heard the reply."""
        end = time.time() + seconds
        while self.received() < count:
            if time.time() > end:
                return False
            time.sleep(0.05)
        return True

    def stop(self):
        for child in (self.front, self.sink):
            child.terminate()
            child.wait()
        self.counts.close()


class Side:
    def __init__(self, name, build, wrap, env, prefix=None):
        self.name, self.bin, self.wrap, self.env, self.prefix = name, os.path.join(build, "bin"), wrap, env, prefix

    def program(self, name):
        return os.path.join(self.bin, name + (".exe" if self.prefix else ""))

    def folder(self, path):
        return "Z:" + path.replace("/", "\\") if self.prefix else path

    def run(self, program, relay, tls, count, workers, body, folder, sink):
        """CPU seconds per message of the program's sending, and of wineserver and Wine's other processes meanwhile;
        None when the run failed."""
        host = "localhost" if tls else "127.0.0.1"
        args = [host, str(relay), "1" if tls else "0", str(count), str(workers), str(body), self.folder(folder)]
        child = subprocess.Popen(self.wrap + [self.program(program)] + args, stdin=subprocess.PIPE,
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=self.env,
                                 cwd=tempfile.gettempdir())
        line = child.stdout.readline()
        if line.strip() != b"ready":
            child.kill()
            child.wait()
            return None
        server, others = prefix_processes(self.prefix) if self.prefix else (None, [])
        others = [pid for pid in others if pid != child.pid]  # the program itself runs in the prefix too
        server_before = cpu_seconds(server) if server else 0.0
        others_before = {pid: cpu_seconds(pid) for pid in others}
        received_before = sink.received()
        child.stdin.write(b"go\n")
        child.stdin.flush()
        result = child.stdout.readline().decode(errors="replace")
        server_cpu = cpu_seconds(server) - server_before if server else 0.0
        others_cpu = sum(cpu_seconds(pid) - before for pid, before in others_before.items())
        child.stdin.close()
        child.wait()
        m = re.match(r"result messages=(\d+) cpu=([\d.]+) seconds=([\d.]+) ok", result)
        if not m or not sink.wait_for(received_before + count):
            print(f"  {self.name} {program}: FAILED ({result.strip() or 'no result'}; sink got "
                  f"{sink.received() - received_before} of {count})", file=sys.stderr)
            return None
        return float(m.group(2)) / count, server_cpu / count, others_cpu / count, float(m.group(3))


def smtp_source(port, count, sessions, body, sink):
    """smtp-source's CPU seconds per message, None when it failed."""
    before = sink.received()
    child = subprocess.Popen(["/usr/sbin/smtp-source", "-s", str(sessions), "-m", str(count), "-l", str(body), "-f",
                              "a@sender.test", "-t", "rcpt@example.test", "-M", "client.test", f"127.0.0.1:{port}"],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0 or not sink.wait_for(before + count):
        return None
    return (usage.ru_utime + usage.ru_stime) / count


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    beside_linux.add_arguments(parser)
    parser.add_argument("--recipients", type=int, default=10000)
    parser.add_argument("--tls-recipients", type=int, default=10000, help="the engine's job with TLS")
    parser.add_argument("--messages", type=int, default=2000)
    parser.add_argument("--workers", type=int, nargs="+", default=[8, 64])
    parser.add_argument("--bodies", type=int, nargs="+", default=[1024, 10240])
    parser.add_argument("--only", default="", help="configurations whose name matches this pattern")
    args = parser.parse_args()
    beside_linux.check_arguments(parser, args)

    prefix, env = beside_linux.wine_environment(args.windows)
    linux = Side("Linux", os.path.abspath(args.linux), [], dict(os.environ))
    windows = Side("Windows", os.path.abspath(args.windows), ["wine"], env, prefix)
    beside_linux.require_programs((linux, windows), ("engine_once", "smtp_once"))

    # The sink and the TLS front get a CPU each; the senders (and the wineserver started below) the others.
    cpus = sorted(os.sched_getaffinity(0))
    if len(cpus) < 4:
        sys.exit("four CPUs or more")
    os.sched_setaffinity(0, set(cpus[2:]))
    # Stopped, it still stops its sink and its Wine server.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("stopped"))
    work = tempfile.mkdtemp(prefix="sending-beside-")
    sink = Sink(work, cpus)
    try:
        with beside_linux.warm_prefix(prefix, env):
            return compare(args, linux, windows, sink, work)
    finally:
        sink.stop()
        shutil.rmtree(work, ignore_errors=True)


def compare(args, linux, windows, sink, work):
    configs = []
    for program, plain_count in (("engine_once", args.recipients), ("smtp_once", args.messages)):
        for tls in (False, True):
            count = args.tls_recipients if tls and program == "engine_once" else plain_count
            for body in args.bodies:
                for workers in args.workers:
                    name = f"{program.split('_')[0]} {'TLS' if tls else 'plain'} {body} B {workers} workers"
                    if re.search(args.only, name):
                        configs.append((name, program, count, tls, body, workers))
    figures = {c[0]: {"Linux": [], "Windows": [], "server": [], "others": [], "source": []} for c in configs}
    failed = []
    started = time.time()
    for round_no in range(args.rounds):
        for name, program, count, tls, body, workers in configs:
            relay = sink.tls_port if tls else sink.port
            sides = [linux, windows, "source"] if not tls else [linux, windows]
            shift = round_no % len(sides)
            for side in sides[shift:] + sides[:shift]:
                f = figures[name]
                if side == "source":
                    r = smtp_source(sink.port, count, workers, body, sink)
                    if r is None:
                        failed.append(f"{name}: smtp-source")
                    else:
                        f["source"].append(r)
                    continue
                r = side.run(program, relay, tls, count, workers, body, os.path.join(work, "data"), sink)
                if r is None:
                    failed.append(f"{name}: {side.name}")
                    continue
                f[side.name].append(r[0])
                if side is windows:
                    f["server"].append(r[1])
                    f["others"].append(r[2])
            f = figures[name]
            print(f"round {round_no + 1}, {name}: Linux {f['Linux'][-1:]}, Windows {f['Windows'][-1:]}, wineserver "
                  f"{f['server'][-1:]} s/message ({time.time() - started:.0f} s)", file=sys.stderr)

    us = lambda values: f"{statistics.median(values) * 1e6:.0f}" if values else "-"
    print(f"\nCPU time per message (us), medians of {args.rounds} rounds; ratio = (Windows + wineserver) / Linux; "
          f"limit for the engine: ratio <= {LIMIT}")
    print(f"{'configuration':<34} {'Linux':>7} {'Windows':>8} {'wineserver':>10} {'Wine_other':>10} {'ratio':>6} "
          f"{'server%':>7} {'source':>7}  verdict")
    missed = False
    for name, program, *_ in configs:
        f = figures[name]
        if not f["Linux"] or not f["Windows"]:
            print(f"{name:<34} NO FIGURES")
            continue
        lin, win, server = (statistics.median(f[k]) for k in ("Linux", "Windows", "server"))
        ratio = (win + server) / lin
        judged = program == "engine_once"
        verdict = "measured" if not judged else "within limit" if ratio <= LIMIT else f"LIMIT MISSED: > {LIMIT}"
        missed = missed or (judged and ratio > LIMIT)
        print(f"{name:<34} {us(f['Linux']):>7} {us(f['Windows']):>8} {us(f['server']):>10} {us(f['others']):>10} "
              f"{ratio:>6.2f} {server / (win + server):>7.0%} {us(f['source']):>7}  {verdict}")
    for failure in failed:
        print(f"RUN FAILED: {failure}")
    return 1 if failed or missed else 0


if __name__ == "__main__":
    sys.exit(main())
