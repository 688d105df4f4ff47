#!/usr/bin/env bash
# Makes what a Windows user downloads, in the checkout: Torvane-<version>-win64.zip (the program's folder: torvane.exe,
# Velnor.dll and the files the program reads beside it, no other DLL) and Torvane-<version>-setup.exe (its installer,
# made with NSIS). Installs what it needs and builds the Windows build (build-windows/) first.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake -S . -B build-windows -DCMAKE_BUILD_TYPE=RelWithDebInfo --toolchain cmake/mingw-toolchain.cmake >/dev/null
cmake --build build-windows -j "$(nproc)" --target torvane torvane_program_folder

. scripts/windows/product.sh
setup="Torvane-$version-setup.exe"

stage=build-windows/package/$package
rm -rf build-windows/package
mkdir -p "$stage"
# The program's folder as the build lays it out, as installed.
cp -r build-windows/program/. "$stage/"
x86_64-w64-mingw32-strip "$stage/torvane.exe" "$stage/Velnor.dll"

rm -f "$package.zip"
(cd build-windows/package && zip -q -r -X "../../$package.zip" "$package")

# Each file of the folder installed, and removed again by the uninstaller, by name: nothing else of the folder.
files=build-windows/package/files.nsh
{
  echo '!ifdef INSTALL_FILES'
  (cd "$stage" && find . -type d -printf '%P\n' | sort) | while read -r folder; do
    win=${folder//\//\\}
    echo "  SetOutPath \"\$INSTDIR${win:+\\$win}\""
    (cd "$stage" && find "./$folder" -maxdepth 1 -type f -printf '%P\n' | sort) | while read -r file; do
      echo "  File \"$PWD/$stage/${folder:+$folder/}$file\""
    done
  done
  echo '  SetOutPath "$INSTDIR"'
  echo '!endif'
  echo '!ifdef UNINSTALL_FILES'
  (cd "$stage" && find . -type f -printf '%P\n' | sort) | while read -r file; do
    echo "  Delete \"\$INSTDIR\\${file//\//\\}\""
  done
  (cd "$stage" && find . -mindepth 1 -type d -printf '%P\n' | sort -r) | while read -r folder; do
    echo "  RMDir \"\$INSTDIR\\${folder//\//\\}\""
  done
  echo '!endif'
} >"$files"

makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DPUBLISHER="$publisher" -DFILES="$PWD/$files" \
  -DOUTFILE="$PWD/$setup" scripts/windows/installer.nsi
ls -l "$package.zip" "$setup"
