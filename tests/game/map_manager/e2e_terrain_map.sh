#!/bin/sh
# The real program, headless: the main menu's enter button starts stage 11 (the highest unlocked,
# on the second chapter's terrain map); the map stands with its navigation, and the hero, put
# beside the core, walks on the terrain for a second (D: to the camera's right, +x) without
# falling off it.
# usage: e2e_terrain_map.sh VARNHOLD TMPDIR
set -eu
game="$1"
dir="$2"
rm -rf "$dir"
mkdir -p "$dir/user"
cat > "$dir/user/varnhold_progress.json" <<'SAVE'
{"version": 1, "current_stage": 11, "highest_unlocked_stage": 11, "highest_cleared_stage": 10,
 "world": {"active_map_id": "mountain_valley", "terrain_version": 6}, "region": 2, "visited_regions": [1, 2]}
SAVE
cat > "$dir/walk.txt" <<'SCRIPT'
# the enter button, then D for 60 frames
4 mouse move 665 516
5 mouse down 665 516
6 mouse up 665 516
30 key down D
90 key up D
SCRIPT
"$game" --headless --fixed-fps 60 --input-script "$dir/walk.txt" --quit-after 120 --user-dir "$dir/user" \
    --setting varnhold/maps/enable_map_manager=true > "$dir/out.txt" 2>&1
map=$(grep 'map: mountain_valley stands:' "$dir/out.txt" | tail -n 1)
[ -n "$map" ] || { echo "stage 11's map did not stand"; cat "$dir/out.txt"; exit 1; }
echo "$map"
set -- $map
polygons=$4
[ "$polygons" -gt 0 ] || { echo "no navigation on stage 11's map"; exit 1; }
line=$(grep 'hero: left the scene at' "$dir/out.txt" | tail -n 1)
[ -n "$line" ] || { echo "no hero position in the log"; cat "$dir/out.txt"; exit 1; }
set -- $line
x=$6
y=$7
z=$8
echo "hero ended at x=$x y=$y z=$z (started beside the core at 0, 0, 2.5)"
# A few metres to the right (on horseback from stage 11) on the base's level ground (height 0), not fallen through or off it.
awk -v x="$x" -v y="$y" 'BEGIN { exit !(x > 3.0 && x < 8.0 && y > -0.3 && y < 0.3) }'
