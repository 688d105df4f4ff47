#!/usr/bin/env bash
# The Wine prefix the program's tests share, with one warm wineserver for the whole test run.
#   scripts/wine_prefix.sh start PREFIX null|x11 [home-from-env]
#                                                  make the prefix on first use, start its server (persistent)
#   scripts/wine_prefix.sh stop PREFIX             stop its server and every Wine process in it
# "null" prefixes draw no windows on a display (logic tests); "x11" prefixes draw on $DISPLAY (screenshots).
# "home-from-env": the user's application data folder, where the program keeps its data, is whatever
# TORVANE_DATA_HOME names in the process asking for it, so that each test gives the program a data home of its own
# as XDG_DATA_HOME does on Linux (the shell expands the folder's registry value in the asking process each time).
set -euo pipefail
action=$1
export WINEPREFIX=$2
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winedbg.exe=d" LC_ALL=C.UTF-8

# The prefix's make-up; a prefix made by an earlier one is made again.
generation=fonts-5

# Characters that the program's fonts lack are drawn from these, as Windows links fonts for them: Chinese, Japanese
# and Korean (fonts-wqy-microhei), then symbols and emoji in one colour (fonts-symbola).
linked_fonts=("wqy-microhei.ttc,WenQuanYi Micro Hei" "Symbola_hint.ttf,Symbola")
# The installed faces the program's windows are drawn in: Wine's own (MS Shell Dlg is Tahoma) and those it draws in
# place of fonts it lacks (Arial, Times New Roman, Courier New...). Wine looks a face's links up by its full name, so
# the bold and slanted faces (window captions are in Tahoma Bold) are named too. A face that is not installed gets no
# link: Wine would draw all of its text in the first linked font.
linking_faces=(Tahoma "Tahoma Bold" "MS Sans Serif"
  "DejaVu Sans" "DejaVu Sans Bold" "DejaVu Sans Oblique" "DejaVu Sans Bold Oblique"
  "DejaVu Serif" "DejaVu Serif Bold" "DejaVu Serif Italic" "DejaVu Serif Bold Italic"
  "DejaVu Sans Mono" "DejaVu Sans Mono Bold" "DejaVu Sans Mono Oblique" "DejaVu Sans Mono Bold Oblique")

# Wine writes its own links for Tahoma whenever a process starts with another ANSI code page than the last one did
# (the Windows build's programs start with UTF-8, Wine's own tools with the system's code page), to Windows faces this
# prefix lacks. In the prefixes that draw the Windows program on a display (x11 and home-from-env) those faces are
# named as the installed fonts, so that Tahoma's text finds its characters whichever links it has: Chinese, Japanese
# and Korean first, then the symbols. Not in the others: another family changes the face Wine picks for some requests
# that name no installed one, and the window tests' golden images were drawn without it.
replaced_faces=("MS UI Gothic=WenQuanYi Micro Hei" "Segoe UI Symbol=Symbola")

# Edit controls lay their text out with Uniscribe, which ignores font links: for a script the control's font lacks, it
# draws that run in the script's fallback face, which Wine names per script (SimSun for Chinese, not installed here).
# These scripts fall back to the CJK font instead: Han, kana, Hangul and Bopomofo, as OpenType script tags.
cjk_scripts=(hani kana hang bopo)
cjk_face="WenQuanYi Micro Hei"

# The tag as Wine's fallback key names it: its four letters as a little-endian number, in hexadecimal.
script_value() {
  local tag=$1
  printf '%02x%02x%02x%02x' "'${tag:3:1}" "'${tag:2:1}" "'${tag:1:1}" "'${tag:0:1}"
}

# A registry file with the font links and the fallback faces, and with the replaced faces when told (a first argument
# "replaced"). The links are REG_MULTI_SZ, each string ended by a NUL and one more NUL at the end, in single bytes,
# which a REGEDIT4 file holds (the names are plain ASCII).
fonts_file() {
  local list face tag
  list=$(printf '%s\0' "${linked_fonts[@]}" | od -An -v -tx1 | tr -s ' \n' ',')
  list=${list#,}00
  printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink]\n'
  for face in "${linking_faces[@]}"; do printf '"%s"=hex(7):%s\n' "$face" "$list"; done
  printf '\n[HKEY_CURRENT_USER\\Software\\Wine\\Uniscribe\\Fallback]\n'
  for tag in "${cjk_scripts[@]}"; do printf '"%s"="%s"\n' "$(script_value "$tag")" "$cjk_face"; done
  [ "${1:-}" = replaced ] || return 0
  printf '\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\n'
  for face in "${replaced_faces[@]}"; do printf '"%s"="%s"\n' "${face%%=*}" "${face#*=}"; done
}

# Wine copies each of its DLLs into the prefix's system32, some 650 MB per prefix. The copies equal the installed
# files, so they become hard links to them: the test prefixes then take a few MB each.
share_builtin_dlls() {
  local dir=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows file name
  [ -d "$dir" ] || return 0
  for file in "$WINEPREFIX"/drive_c/windows/system32/*; do
    name=${file##*/}
    [ -f "$file" ] && [ -f "$dir/$name" ] && cmp -s "$file" "$dir/$name" && ln -f "$dir/$name" "$file" 2>/dev/null || true
  done
}

case $action in
  start)
    driver=${3:-null}
    home=${4:-}
    if [ "$(cat "$WINEPREFIX/.torvane-$driver" 2>/dev/null)" != "$generation$home" ]; then
      rm -rf "$WINEPREFIX"
      mkdir -p "$WINEPREFIX"
      # The driver is read when the prefix first boots: set it before anything else runs in it.
      if [ "$driver" = null ]; then
        env -u DISPLAY wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1 </dev/null
      else
        wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 </dev/null
      fi
      replaced=
      [ "$driver$home" = x11home-from-env ] && replaced=replaced
      fonts_file $replaced >"$WINEPREFIX/fonts.reg"
      env -u DISPLAY wine regedit /S "$WINEPREFIX/fonts.reg" >/dev/null 2>&1 </dev/null
      if [ "$home" = home-from-env ]; then
        env -u DISPLAY wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders' \
          /v AppData /t REG_EXPAND_SZ /d '%TORVANE_DATA_HOME%' /f >/dev/null 2>&1 </dev/null
      fi
      wineserver -w
      share_builtin_dlls
      echo "$generation$home" >"$WINEPREFIX/.torvane-$driver"
    fi
    # Wine's own TrueType fonts (Tahoma, Marlett for the caption buttons...) from fonts-wine.
    cp -n /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
    # Detached from the caller's pipes, so ctest does not wait for the server. The prefix's first process starts its
    # desktop: without a display for a null prefix, on $DISPLAY for an x11 one.
    setsid wineserver -p </dev/null >/dev/null 2>&1 &
    if [ "$driver" = null ]; then
      env -u DISPLAY wine wineboot >/dev/null 2>&1 </dev/null || true
    else
      wine wineboot >/dev/null 2>&1 </dev/null || true
    fi
    ;;
  stop)
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    ;;
  *)
    echo "usage: $0 start|stop PREFIX [null|x11 [home-from-env]]" >&2
    exit 2
    ;;
esac
