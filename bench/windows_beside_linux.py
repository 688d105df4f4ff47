#!/usr/bin/python3
"""The Windows build's benchmarks under Wine beside the Linux build's, in alternating rounds, judged on CPU time.

    bench/windows_beside_linux.py [--linux DIR] [--windows DIR] [--rounds N] [--only REGEX]

DIR are build folders configured with -DTORVANE_BENCH=ON (defaults build-bench and build-windows in the source tree).
Each case runs in a process of its own, the Linux one and the Windows one in turns (which goes first changes each
round), so that a busy machine weighs on both alike. Per case it prints the medians of the rounds: the Linux figure,
the Windows figure and their ratio (Windows / Linux, above 1 = slower under Wine), and the share of the CPU time that
Wine's own processes (wineserver, services) spent beside the program while it ran, which the program's own CPU time
does not hold; a "whole run" figure counts the whole process, and for Windows Wine's processes too. Only measures:
no limit, exit code 1 only when a run gave no figures.
"""
import argparse
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

import beside_linux
TICK = os.sysconf("SC_CLK_TCK")


def wine_processes(prefix):
    """The pids of the processes in the prefix (wineserver and Wine's services), from their environment."""
    pids = []
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/environ", "rb") as f:
                env = f.read().split(b"\0")
        except OSError:
            continue
        if b"WINEPREFIX=" + prefix.encode() in env:
            pids.append(int(name))
    return pids


def cpu_of(pids):
    """CPU seconds each process has used so far (user and system)."""
    used = {}
    for pid in pids:
        try:
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            used[pid] = (int(fields[11]) + int(fields[12])) / TICK
        except (OSError, IndexError, ValueError):
            pass
    return used


def wine_cpu_since(prefix, before):
    """CPU seconds the prefix's processes used since before (of cpu_of); those started meanwhile count whole, those
    that ended meanwhile are lost."""
    now = cpu_of(wine_processes(prefix))
    return sum(used - before.get(pid, 0.0) for pid, used in now.items())


class Side:
    def __init__(self, name, build, wrap, env, wine_prefix=None):
        self.name, self.bin, self.wrap, self.env, self.prefix = name, os.path.join(build, "bin"), wrap, env, wine_prefix

    def program(self, bench):
        return os.path.join(self.bin, bench + (".exe" if self.prefix else ""))

    def run(self, bench, args):
        """Output, exit code, the process's CPU seconds and those of Wine's processes meanwhile."""
        wine_before = cpu_of(wine_processes(self.prefix)) if self.prefix else {}
        with tempfile.TemporaryFile() as out:
            child = subprocess.Popen(self.wrap + [self.program(bench)] + args, stdout=out, stderr=subprocess.DEVNULL,
                                     stdin=subprocess.DEVNULL, env=self.env, cwd=tempfile.gettempdir())
            _, status, usage = os.wait4(child.pid, 0)
            out.seek(0)
            text = out.read().decode(errors="replace")
        code = os.waitstatus_to_exitcode(status)
        wine = wine_cpu_since(self.prefix, wine_before) if self.prefix else 0.0
        return text, code, usage.ru_utime + usage.ru_stime, wine


def gbench_cases(side, bench):
    text, _, _, _ = side.run(bench, ["--benchmark_list_tests=true"])
    return [line.strip() for line in text.splitlines() if line.strip()]


UNIT = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def pattern(name):
    """The case's name as a whole-name pattern: Google Benchmark's regex, which "\\ " may not read."""
    return "^" + re.sub(r"([.^$|()\[\]{}*+?\\])", r"\\\1", name) + "$"


def gbench_case(bench, name):
    """A Google Benchmark case: its CPU time per iteration, in a process of its own."""

    def measure(side):
        with tempfile.NamedTemporaryFile(suffix=".json", delete=False) as f:
            path = f.name
        try:
            out_arg = path if not side.prefix else "Z:" + path.replace("/", "\\")
            text, code, cpu, wine = side.run(bench, [f"--benchmark_filter={pattern(name)}", "--benchmark_repetitions=1",
                                                     f"--benchmark_out={out_arg}", "--benchmark_out_format=json"])
            with open(path) as f:
                runs = [b for b in json.load(f)["benchmarks"] if b.get("run_type") == "iteration"]
        except (OSError, ValueError, KeyError):
            runs = []
        finally:
            os.unlink(path)
        if not runs or runs[0].get("error_occurred"):
            return None
        run = runs[0]
        # mime_bench judges its pairs only when both sides of one ran; one case alone judges nothing, which it
        # answers with exit code 1. The case's own failure is its error above.
        if bench == "mime_bench":
            code = 0
        return {"figures": {"": run["cpu_time"] * UNIT[run["time_unit"]]}, "cpu": cpu, "wine": wine, "code": code}

    return f"{bench}: {name}", measure


def report_cases():
    """report_bench: the build alone at three sizes, and the run that stores every result; each in a process."""
    cases = []
    for n in (10_000, 100_000, 1_000_000):
        def build(side, n=n):
            text, code, cpu, wine = side.run("report_bench", ["--build", str(n)])
            m = re.search(r"^measured \d+ ([\d.]+)", text, re.M)
            if not m:
                return None
            return {"figures": {"CPU of the build": float(m.group(1)), "whole run": cpu + wine},
                    "cpu": cpu, "wine": wine, "code": code}
        cases.append((f"report_bench --build {n}", build))

    def results(side):
        text, code, cpu, wine = side.run("report_bench", [])
        found = re.findall(r"^\s*(\d+) recipients: build .*?\(([\d.]+) us CPU\)", text, re.M)
        if len(found) != 2:
            return None
        figures = {f"CPU per stored result at {int(n):,}": float(v) * 1e-6 for n, v in found}
        figures["whole run"] = cpu + wine
        return {"figures": figures, "cpu": cpu, "wine": wine, "code": code}

    cases.append(("report_bench", results))
    return cases


def seconds(value):
    for unit, scale in (("s", 1.0), ("ms", 1e-3), ("us", 1e-6)):
        if value >= scale:
            return f"{value / scale:.3g} {unit}"
    return f"{value / 1e-9:.3g} ns"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    beside_linux.add_arguments(parser)
    parser.add_argument("--only", default="", help="cases whose name matches this pattern")
    args = parser.parse_args()
    beside_linux.check_arguments(parser, args)

    prefix, env = beside_linux.wine_environment(args.windows)
    linux = Side("Linux", os.path.abspath(args.linux), [], dict(os.environ))
    windows = Side("Windows", os.path.abspath(args.windows), ["wine"], env, prefix)
    beside_linux.require_programs((linux, windows), ("mime_bench", "ini_bench", "report_bench"))
    with beside_linux.warm_prefix(prefix, env):
        return compare(args, linux, windows)


def compare(args, linux, windows):
    cases = []
    for bench in ("mime_bench", "ini_bench"):
        # The Windows build has our coders only: the cases both have.
        names = [n for n in gbench_cases(linux, bench) if n in set(gbench_cases(windows, bench))]
        cases += [gbench_case(bench, n) for n in names]
    cases += report_cases()
    cases = [c for c in cases if re.search(args.only, c[0])]

    # Per case: each figure's values per side, and the Windows runs' CPU time of Wine's processes and the program's.
    figures = {name: {"Linux": {}, "Windows": {}, "wine": [], "own": []} for name, _ in cases}
    failed, missed = set(), set()
    started = time.time()
    for round_no in range(args.rounds):
        order = (linux, windows) if round_no % 2 == 0 else (windows, linux)
        for name, measure in cases:
            for side in order:
                r = measure(side)
                if not r:
                    failed.add(f"{name} ({side.name})")
                    continue
                if r["code"] != 0:
                    missed.add(f"{name} ({side.name}): exit code {r['code']}")
                for label, value in r["figures"].items():
                    figures[name][side.name].setdefault(label, []).append(value)
                if side is windows:
                    figures[name]["wine"].append(r["wine"])
                    figures[name]["own"].append(r["cpu"])
        print(f"round {round_no + 1} of {args.rounds} done ({time.time() - started:.0f} s)", file=sys.stderr)

    print(f"\nWindows build under Wine beside the Linux build: CPU time per case, medians of {args.rounds} rounds")
    print(f"{'case':<58} {'Linux':>10} {'Windows':>10} {'ratio':>6}  {'Wine procs':>10}")
    for name, _ in cases:
        f = figures[name]
        share = statistics.median(w / o for w, o in zip(f["wine"], f["own"]) if o > 0) if f["own"] else 0
        for label, lin in f["Linux"].items():
            win = f["Windows"].get(label)
            if not win:
                continue
            lin_m, win_m = statistics.median(lin), statistics.median(win)
            case = f"{name}: {label}" if label else name
            print(f"{case:<58} {seconds(lin_m):>10} {seconds(win_m):>10} {win_m / lin_m:>6.2f}  {share:>9.0%}")
    print("(ratio: Windows / Linux; Wine procs: CPU time of wineserver and Wine's services while the case ran, "
          "beside the program's own)")
    for note in sorted(missed):
        print(f"note: {note} (a limit of the benchmark's own missed)")
    for name in sorted(failed):
        print(f"NO FIGURES: {name}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
