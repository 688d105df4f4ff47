"""What the scripts that run the Windows build's programs under Wine beside the Linux build's share: their build
folders and rounds, the Wine prefix the Windows programs run in, with its wineserver kept warm while they run."""
import contextlib
import os
import subprocess
import sys

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def add_arguments(parser):
    parser.add_argument("--linux", default=os.path.join(SOURCE, "build-bench"))
    parser.add_argument("--windows", default=os.path.join(SOURCE, "build-windows"))
    parser.add_argument("--rounds", type=int, default=3)


def check_arguments(parser, args):
    if args.rounds < 3:
        parser.error("three rounds or more")


def wine_environment(windows_build):
    """The prefix the Windows programs run in (wine-bench in the build folder) and their environment, without a
    display."""
    prefix = os.path.join(os.path.abspath(windows_build), "wine-bench")
    env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml,winedbg.exe=d")
    env.pop("DISPLAY", None)
    return prefix, env


def require_programs(sides, names):
    for side in sides:
        for name in names:
            if not os.path.exists(side.program(name)):
                sys.exit(f"{side.program(name)} is missing: build with -DTORVANE_BENCH=ON")


@contextlib.contextmanager
def warm_prefix(prefix, env):
    """The prefix made if needed and its wineserver started, stopped again afterwards whatever happened."""
    script = os.path.join(SOURCE, "scripts/wine_prefix.sh")
    subprocess.run([script, "start", prefix, "null"], env=env, check=True)
    try:
        yield
    finally:
        subprocess.run([script, "stop", prefix], env=env)
