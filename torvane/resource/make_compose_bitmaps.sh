#!/bin/sh
# The "X" button's picture, from the Tango icon theme (public domain), flattened on white, which the button draws
# transparent (edit-delete).
set -e
here=$(dirname "$0")
tango=/usr/share/icons/Tango/16x16/actions
convert "$tango/edit-delete.png" -background white -flatten -type truecolor "BMP3:$here/remove_button.bmp"
