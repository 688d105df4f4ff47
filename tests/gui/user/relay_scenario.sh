#!/usr/bin/env bash
# As a Windows user, torvane.exe under Wine on a virtual display: a job sent from the main window through a relay that
# speaks TLS from the first byte (implicit TLS, port-465 style) and asks for AUTH LOGIN. The relay's certificate is
# issued by an authority of the scenario's own, which the prefix's trust store lacks: the program takes it at first
# sight and pins it (certificates.ini in the data folder holds its SHA-256 fingerprint for localhost:PORT), as it does
# for a relay with a certificate of its own. Every recipient gets the message over TLS after the login. Then another
# certificate on the same relay is refused: the next job sends nothing and fails its recipients. Screenshots go to
# SHOTS.
#   relay_scenario.sh PROGRAM_DIR TEST_BIN PREFIX SHOTS SOURCE_DIR
set -euo pipefail
program_source=$1 bin=$2 prefix=$3 shots=$4 source_dir=$5
. "$source_dir/scripts/program_display.sh"
. "$source_dir/tests/gui/user/scenario_end.sh"
. "$source_dir/tests/gui/user/scenario_steps.sh"
. "$source_dir/tests/gui/user/scenario_program.sh"
scenario_begin relay "$prefix" "$shots" "$source_dir"
program= server=
scenario_processes program server
scenario_logs "$work/server.err"

recipients=3
row_height=17

# The authority and the relay's certificate for localhost (Wine's Schannel checks the name, not an address); a
# self-signed one to put in its place later.
certificate() {
  local name=$1
  shift
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=$name" -keyout "$work/$name.key" -out "$work/$name.pem" \
    "$@" 2>/dev/null
}
certificate authority -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign
openssl req -newkey rsa:2048 -nodes -subj /CN=localhost -keyout "$work/relay.key" -out "$work/relay.csr" 2>/dev/null
printf 'subjectAltName=DNS:localhost\nextendedKeyUsage=serverAuth\n' >"$work/relay.ext"
openssl x509 -req -in "$work/relay.csr" -CA "$work/authority.pem" -CAkey "$work/authority.key" -CAcreateserial \
  -days 2 -extfile "$work/relay.ext" -out "$work/relay.pem" 2>/dev/null
certificate other -addext subjectAltName=DNS:localhost

# The relay: implicit TLS with the certificate NAME, AUTH LOGIN as ann, on ON (0: a free one); its port in $port.
start_relay() {
  start_mail_server "$1" --tls-cert "$work/$2.pem" --tls-key "$work/$2.key" --tls-mode implicit --auth ann:s3cret
}
start_relay 0 relay

program_display_prefix
program_copy "$program_source"
program_data_home "$work/home"
mapfile -t jobs < <(wine "$bin/sending_data.exe" --tls-login ann:s3cret "$(windows_path "$data")" localhost "$port" \
  $recipients 2 2 </dev/null | tr -d '\r')
[ "${#jobs[@]}" -eq 2 ] || fail "the data folder could not be prepared"

click_main_window() { click_in_window "$main_pattern" "$1"; }
click_row() { click_main_window "${first_row_at%% *} $((${first_row_at##* } + ($1 - 1) * row_height))"; }
received() { find "$work/received" -name '*.json' 2>/dev/null | wc -l; }

start_program_showing Composing

send_first_job
screenshot "$shots/relay-sent.png"
[ "$(job_row 1 | cut -f 4-8)" = "100%"$'\t'"$recipients"$'\t'"$recipients"$'\t0\t0' ] ||
  fail "the job's totals: $(job_row 1)"
/usr/bin/python3 - "$work/received" $recipients <<'EOF' || fail "not every message came over TLS after AUTH LOGIN"
import json, os, sys
out, count = sys.argv[1], int(sys.argv[2])
seen = []
for name in sorted(os.listdir(out)):
    if name.endswith(".json"):
        message = json.load(open(os.path.join(out, name)))
        assert message["tls"] and message["auth_login"] == "ann", message
        seen += message["rcpt_tos"]
assert sorted(seen) == ["j1r%05d@example.test" % i for i in range(count)], seen
EOF

# The certificate taken at first sight, pinned for the relay's host and port.
fingerprint=$(openssl x509 -in "$work/relay.pem" -noout -fingerprint -sha256 | sed 's/^.*=//')
pinned=$(tr -d '\r' <"$data/certificates.ini" 2>/dev/null | sed -n "s/^localhost:$port=//p")
[ "$pinned" = "$fingerprint" ] ||
  fail "certificates.ini pins \"$pinned\" for localhost:$port, not the relay's $fingerprint"

# Another certificate on the same relay: refused, nothing sent.
kill "$server"
wait "$server" 2>/dev/null || true
server=
start_relay "$port" other
before=$(received)
click_row 2
click_main_window "$send_button_at"
wait_until 90 job_status_is Finished 2 || wait_until 1 job_status_is Paused 2 ||
  fail "the job to the relay with another certificate did not end: $(job_row 2)"
sleep 1
screenshot "$shots/relay-refused.png"
[ "$(received)" -eq "$before" ] || fail "a message went to the relay with another certificate"
[ "$(job_row 2 | cut -f 6)" -eq 0 ] ||
  fail "the job counts messages sent to the relay with another certificate: $(job_row 2)"
grep -rq "refused: changed since first seen" "$data/logs" || fail "the job's log does not say the certificate changed"
echo "job 2 against another certificate: $(job_row 2)"

choose_exit "$main_pattern" || fail "could not choose Exit"
wait "$program" || fail "the program ended with code $?"
program=
echo "screenshots in $shots"
