#!/bin/sh
# The compose window's small button pictures, from the Tango icon theme (public domain), flattened on white, which
# the buttons draw transparent: "+" (list-add) and "X" (edit-delete).
set -e
here=$(dirname "$0")
tango=/usr/share/icons/Tango/16x16/actions
convert "$tango/list-add.png" -background white -flatten -type truecolor "BMP3:$here/plus_button.bmp"
convert "$tango/edit-delete.png" -background white -flatten -type truecolor "BMP3:$here/remove_button.bmp"
