#!/usr/bin/env bash
# Installs what is missing, builds, and sends the demo job: a fresh data folder in build/demo/data with an account on
# a local SMTP server (aiosmtpd on 127.0.0.1, started here and stopped after), the recipients list and bodies of
# demo/, sent by the mailing engine. Prints the job's results and what the server received.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target torvane_demo

demo=build/demo
rm -rf "$demo"
mkdir -p "$demo"
coproc SERVER { exec /usr/bin/python3 tests/peers/smtp_peer.py --host 127.0.0.1 --port 0 --out "$demo/received"; }
trap 'kill "$SERVER_PID" 2>/dev/null || true' EXIT
read -r ready host port <&"${SERVER[0]}"
[ "$ready" = READY ] || { echo "the SMTP server did not start" >&2; exit 1; }

build/bin/torvane_demo demo "$demo/data" "$host" "$port"

echo "received by the server on $host:$port ($demo/received):"
/usr/bin/python3 - "$demo/received" <<'PY'
import email, email.policy, pathlib, sys
for path in sorted(pathlib.Path(sys.argv[1]).glob("*.eml")):
    m = email.message_from_bytes(path.read_bytes(), policy=email.policy.default)
    text = m.get_body(("plain",)).get_content().splitlines()[2]
    print("  %-42s %-34s %s" % (m["To"], m["Subject"], text))
PY
