#!/usr/bin/env bash
# Google Benchmark's sources for the Windows build's benchmarks, which Debian builds for Linux only: its source
# package, the version of the installed libbenchmark-dev (the one the Linux build links), unpacked into DEST.
#   scripts/benchmark_source.sh DEST
# apt's lists for it live in a folder of their own, made from the system's package sources: those stay as they are.
set -euo pipefail
dest=$1
version=$(dpkg-query -W -f='${source:Version}' libbenchmark-dev)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/parts" "$work/get"
for file in /etc/apt/sources.list.d/*.sources; do
  [ -f "$file" ] && sed 's/^Types:.*/Types: deb-src/' "$file" >"$work/parts/${file##*/}"
done
[ -f /etc/apt/sources.list ] && sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >"$work/parts/sources.list"
apt=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$work/parts" -o Dir::State::Lists="$work/lists"
     -o Dir::Cache="$work/cache" -o APT::Sandbox::User=root)
apt-get "${apt[@]}" -qq update
(cd "$work/get" && apt-get "${apt[@]}" -qq source --download-only "benchmark=$version")
mkdir -p "$dest"
tar -xzf "$work"/get/benchmark_*.orig.tar.gz -C "$dest" --strip-components=1
echo "Google Benchmark $version in $dest"
