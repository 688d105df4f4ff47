#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need.
# Idempotent and non-interactive; no mail or DNS service is started by it.
set -euo pipefail

packages=(
  build-essential cmake g++ pkg-config git ccache
  libgtest-dev libgmock-dev libbenchmark-dev libgmime-3.0-dev
  clang libclang-rt-14-dev
  libssl-dev openssl ca-certificates
  libc-ares-dev libidn2-dev
  python3 python3-aiosmtpd
  python3-gi gir1.2-gmime-3.0 maildrop mpack
  dnsmasq-base dnsutils
  dovecot-core dovecot-pop3d
  postfix
  mdbtools mdbtools-dev odbc-mdbtools libfreexl-dev unixodbc-dev odbcinst libsqliteodbc sqlite3 python3-xlwt
  locales strace
  g++-mingw-w64-x86-64-posix nsis zip
  wine wine64 wine64-tools libwine-dev xvfb xauth xdotool imagemagick icoutils tango-icon-theme
  fonts-wine fonts-wqy-microhei fonts-symbola
  libwebkit2gtk-4.1-dev xclip gir1.2-gtk-3.0
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=
[ "$(id -u)" -eq 0 ] || SUDO=sudo
# Keep package scripts from starting dovecot or postfix as services.
if [ ! -e /usr/sbin/policy-rc.d ]; then
  printf '#!/bin/sh\nexit 101\n' | $SUDO tee /usr/sbin/policy-rc.d >/dev/null
  $SUDO chmod +x /usr/sbin/policy-rc.d
fi
echo "postfix postfix/main_mailer_type select No configuration" | $SUDO debconf-set-selections
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
# A package may have started its daemon despite policy-rc.d on some machines.
[ -f /run/dovecot/master.pid ] && $SUDO kill "$(cat /run/dovecot/master.pid)" 2>/dev/null || true
