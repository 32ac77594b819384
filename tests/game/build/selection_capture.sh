#!/bin/sh
# Offscreen capture of a selected fence run, for a look and a colour check: the cyan discs and
# tint must show, with the upgrade button's hint above it. The PNG stays in DIR.
# Usage: selection_capture.sh VARNHOLD PNG_TINT_COUNT DIR
set -eu
game="$1"; count="$2"; dir="$3"
here=$(dirname "$0")/captures
rm -rf "$dir"; mkdir -p "$dir/user"
cp "$here/selected_wall_run.json" "$dir/user/varnhold_progress.json"
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
  "$game" --offscreen --fixed-fps 60 --input-script "$here/selected_wall_run.txt" --quit-after 100 \
  --capture "$dir/selected_wall_run.png" --user-dir "$dir/user" > "$dir/selected_wall_run.log" 2>&1
# The world between the header (80 px) and the placement line (455 px), at 1280x720.
set -- $("$count" "$dir/selected_wall_run.png" 80 455)
echo "selected run: cyan $6"
[ "$6" -gt 2000 ] || { echo "the selected run shows no discs"; exit 1; }
