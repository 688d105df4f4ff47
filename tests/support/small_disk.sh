#!/usr/bin/env bash
# A small disk for the tests that fill one: a tmpfs of the given size on a folder (mounting needs root), marked with
# an empty ".small-disk" file, which the tests look for so that they never fill any other disk.
#   small_disk.sh mount FOLDER SIZE
#   small_disk.sh unmount FOLDER
set -euo pipefail
folder=$2
# A mount left by a run that was stopped goes first.
if mountpoint -q "$folder"; then umount --lazy "$folder"; fi
case $1 in
  mount)
    mkdir -p "$folder"
    if mount -t tmpfs -o "size=$3,mode=0777" tmpfs "$folder"; then
      touch "$folder/.small-disk"
    else
      echo "no small disk on $folder: a tmpfs cannot be mounted here; the tests that fill one are skipped"
    fi
    ;;
  unmount) ;;
  *)
    echo "usage: $0 mount FOLDER SIZE | unmount FOLDER" >&2
    exit 2
    ;;
esac
