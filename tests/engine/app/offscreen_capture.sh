#!/bin/sh
# With no display, --offscreen draws into an offscreen surface and --capture writes its last
# frame. Usage: offscreen_capture.sh VARNHOLD PNG_HAS_PIXELS DIR
set -e
game="$1"; check="$2"; dir="$3"
rm -rf "$dir"; mkdir -p "$dir"
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
  "$game" --offscreen --size 640x360 --capture "$dir/last.png" --capture-every 10 "$dir/series" --quit-after 30 --user-dir "$dir/user"
"$check" "$dir/last.png" 640 360
for n in 10 20 30; do test -f "$dir/series/frame_0000$n.png" || { echo "no capture of frame $n"; exit 1; }; done
