#!/bin/sh
# Stage 11 on the second chapter's terrain map, the map manager on: the hero alone cannot hold the
# core, so the battle ends when the enemies have walked the generated roads into the base and
# brought the core down; the run leaves the lost battle in the progress file.
# Usage: e2e_terrain_battle.sh VARNHOLD DIR
set -e
SCRIPT_DIR=$(dirname "$0")
. "$SCRIPT_DIR/e2e_common.sh"
rm -rf "$2/user"
mkdir -p "$2/user"
cat > "$2/user/varnhold_progress.json" <<'SAVE'
{"version": 1, "current_stage": 11, "highest_unlocked_stage": 11, "highest_cleared_stage": 10,
 "world": {"active_map_id": "mountain_valley", "terrain_version": 6}, "region": 2, "visited_regions": [1, 2]}
SAVE
cp "$SCRIPT_DIR/start_battle.txt" "$2/script.txt"
frame=200
while [ "$frame" -lt 30000 ]; do
  printf '%d mouse move 640 290\n%d mouse down 640 290\n%d mouse up 640 290\n' \
    "$frame" $((frame + 1)) $((frame + 2)) >> "$2/script.txt"
  frame=$((frame + 30))
done
"$1" --headless --fixed-fps 60 --seed 11 --quit-after 30000 --user-dir "$2/user" --input-script "$2/script.txt" \
     --setting varnhold/maps/enable_map_manager=true >"$2/out.txt" 2>&1
grep -q 'map: mountain_valley stands:' "$2/out.txt" || { echo "stage 11's map did not stand"; cat "$2/out.txt"; exit 1; }
progress="$2/user/varnhold_progress.json"
[ -f "$progress" ] || { echo "no progress file"; exit 1; }
has core_health 0.0 || fail "the battle did not end with the core brought down"
has highest_cleared_stage 10 || fail "a lost stage was cleared"
has current_stage 11 || fail "the stage moved on after a defeat"
grep -q '"active_map_id":"mountain_valley"' "$progress" || fail "the map manager's map is not in the file"
