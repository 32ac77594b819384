#!/bin/sh
# Offscreen capture of the action row's hint bubble over the repair button for a selection of a
# damaged turret and a ruined wall; the PNG stays in DIR for a look.
# Usage: upkeep_captures.sh VARNHOLD DIR
set -eu
game="$1"; dir="$2"
here=$(dirname "$0")/captures
rm -rf "$dir"; mkdir -p "$dir/user"
cat > "$dir/user/varnhold_progress.json" <<'JSON'
{"version":1,"current_stage":1,"highest_unlocked_stage":1,"tutorial_done":true,"resources":{"wood":28},
 "buildings":[{"id":"crossbow_turret","position":[5,0,3],"rotation_y":0,"health":100,"reinforcement_level":1},
              {"id":"wall","position":[-5,0,4],"rotation_y":0,"health":0,"reinforcement_level":1}]}
JSON
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
  "$game" --offscreen --fixed-fps 60 --input-script "$here/repair_hint.txt" --quit-after 95 \
  --capture "$dir/repair_hint.png" --user-dir "$dir/user" > "$dir/repair_hint.log" 2>&1
[ -s "$dir/repair_hint.png" ] || { echo "no capture"; exit 1; }
echo "capture in $dir/repair_hint.png"
