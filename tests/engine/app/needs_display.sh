#!/bin/sh
# The game started with no display must stop with status 1 and point to --headless, rather than
# run on one of SDL's stand-in drivers. Usage: needs_display.sh VARNHOLD USER_DIR
game="$1"; user="$2"
rm -rf "$user"; mkdir -p "$(dirname "$user")"
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$game" --fixed-fps 60 --quit-after 1 --user-dir "$user" >"$user.out" 2>"$user.err"
status=$?
if [ "$status" -ne 1 ]; then
  echo "want exit status 1 with no display, got $status"; cat "$user.err"; exit 1
fi
grep -q "no display available.*--headless" "$user.err" || { echo "no hint to use --headless:"; cat "$user.err"; exit 1; }
