#!/bin/sh
# The real program, scripted with the mouse: a fence run selected and raised to reinforced fences,
# one piece taken off the selection and the other recycled, the raise undone, a damaged turret
# selected and repaired. The progress file must hold the kept piece as a plain fence, the turret
# at full health, and the stock of exactly those steps: 30 - 6 (raise) + 2 (half of the recycled
# piece's 5) + 3 (the undo refunds only the piece still standing) - 6 (half of the turret's repair).
# usage: e2e_base_changes.sh VARNHOLD TMPDIR
set -eu
game="$1"
dir="$2"
here=$(dirname "$0")
rm -rf "$dir"
mkdir -p "$dir/user"
cp "$here/e2e_base_changes.json" "$dir/user/varnhold_progress.json"
"$game" --headless --fixed-fps 60 --input-script "$here/e2e_base_changes.txt" --quit-after 200 \
  --user-dir "$dir/user" > "$dir/out.txt" 2>&1 || { echo "the game failed"; cat "$dir/out.txt"; exit 1; }
save="$dir/user/varnhold_progress.json"
fail() { echo "$1"; cat "$save"; exit 1; }
ids=$(grep -o '"id":"[a-z_]*"' "$save" | sed 's/"id":"\([a-z_]*\)"/\1/' | tr '\n' ' ')
echo "saved buildings: $ids"
[ "$ids" = "wall crossbow_turret " ] || fail "expected the kept fence and the turret"
grep -q '"health":300.0,"id":"wall","paid_cost":{"wood":2},"position":\[6.0,0.0,-2.5\]' "$save" \
  || fail "the kept piece is not the lower fence back at its plain kind"
grep -q '"health":220.0,"id":"crossbow_turret"' "$save" || fail "the turret was not repaired"
wood=$(grep -o '"resources":{[^}]*}' "$save" | grep -o '"wood":[0-9]*' | cut -d: -f2)
echo "wood left: $wood"
[ "$wood" -eq 23 ] || fail "the stock does not match the steps taken"
