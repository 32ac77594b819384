#!/bin/sh
# The real program, scripted with the mouse: the main menu's enter button, the crossbow turret from the attack tab placed east of
# the hero, a wall line dragged north of the core and confirmed, undone, a shorter line drawn and
# confirmed, then the battle started. The progress file must hold the turret and the second line
# only, and the stock what they cost.
# usage: e2e_build_phase.sh VARNHOLD TMPDIR
set -eu
game="$1"
dir="$2"
here=$(dirname "$0")
rm -rf "$dir"
mkdir -p "$dir/user"
echo '{"version":1,"current_stage":1,"highest_unlocked_stage":1,"tutorial_done":true,"resources":{"wood":60}}' \
  > "$dir/user/varnhold_progress.json"
"$game" --headless --fixed-fps 60 --input-script "$here/e2e_build_phase.txt" --quit-after 220 \
  --user-dir "$dir/user" > "$dir/out.txt" 2>&1 || { echo "the game failed"; cat "$dir/out.txt"; exit 1; }
save="$dir/user/varnhold_progress.json"
ids=$(grep -o '"id":"[a-z_]*"' "$save" | sed 's/"id":"\([a-z_]*\)"/\1/' | tr '\n' ' ')
echo "saved buildings: $ids"
walls=$(echo "$ids" | tr ' ' '\n' | grep -c '^wall$' || true)
[ "$(echo "$ids" | cut -d' ' -f1)" = crossbow_turret ] || { echo "the turret is not the first building"; exit 1; }
[ "$(echo "$ids" | tr ' ' '\n' | grep -c .)" -eq $((walls + 1)) ] || { echo "unexpected buildings"; exit 1; }
[ "$walls" -ge 2 ] || { echo "the second line holds $walls pieces"; exit 1; }
# Every wall of the kept line stands on one row; the undone line's row is gone.
rows=$(grep -o '"id":"wall","paid_cost":{[^}]*},"position":\[[^]]*\]' "$save" | sed 's/.*,\([-0-9.]*\)\]$/\1/' | sort -u | wc -l)
[ "$rows" -eq 1 ] || { echo "walls stand on $rows rows: the undo did not take the first line"; exit 1; }
grep -q '"id":"wall","paid_cost":{"wood":2}' "$save" || { echo "a wall's paid cost is missing"; exit 1; }
wood=$(grep -o '"resources":{[^}]*}' "$save" | grep -o '"wood":[0-9]*' | cut -d: -f2)
echo "wood left: $wood"
[ "$wood" -eq $((60 - 20 - 2 * walls)) ] || { echo "the stock does not match what was built"; exit 1; }
