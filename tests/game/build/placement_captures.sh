#!/bin/sh
# Offscreen captures of placing, for a look and a colour check: the turret's ghost over free
# ground (no red or orange), over the core (red), and a wall line's plan (red and orange pieces).
# The PNGs stay in DIR. Usage: placement_captures.sh VARNHOLD PNG_TINT_COUNT DIR
set -eu
game="$1"; count="$2"; dir="$3"
here=$(dirname "$0")/captures
rm -rf "$dir"; mkdir -p "$dir"
shoot() {
  mkdir -p "$dir/$1-user"
  echo '{"version":1,"current_stage":1,"highest_unlocked_stage":1,"tutorial_done":true,"resources":{"wood":28}}' \
    > "$dir/$1-user/varnhold_progress.json"
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
    "$game" --offscreen --fixed-fps 60 --input-script "$here/$1.txt" --quit-after "$2" --capture "$dir/$1.png" \
    --user-dir "$dir/$1-user" > "$dir/$1.log" 2>&1
  # The world between the header (80 px) and the placement line (455 px), at 1280x720.
  set -- $("$count" "$dir/$1.png" 80 455)
  red=$2; orange=$4
}
shoot ghost_valid 90
echo "ghost over free ground: red $red orange $orange"
[ "$red" -lt 50 ] && [ "$orange" -lt 50 ] || { echo "a valid ghost looks blocked"; exit 1; }
shoot ghost_blocked 80
echo "ghost over the core: red $red orange $orange"
[ "$red" -gt 100 ] || { echo "the blocked ghost is not red"; exit 1; }
shoot wall_line_plan 142
echo "wall line plan: red $red orange $orange"
[ "$red" -gt 500 ] && [ "$orange" -gt 500 ] || { echo "the line shows no blocked or no unaffordable pieces"; exit 1; }
