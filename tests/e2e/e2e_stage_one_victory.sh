#!/bin/sh
# Stage 1 won by the turrets and the hero's auto-attack: cleared, stage 2 unlocked, loot paid.
# Usage: e2e_stage_one_victory.sh VARNHOLD DIR
set -e
SCRIPT_DIR=$(dirname "$0")
. "$SCRIPT_DIR/e2e_common.sh"
# A base built earlier: eight turrets in a ring round the core.
run_battle "$1" "$2" 7 60000 "$SCRIPT_DIR/turret_ring_progress.json"
progress="$2/user/varnhold_progress.json"
[ -f "$progress" ] || { echo "no progress file"; exit 1; }
has highest_cleared_stage 1 || fail "stage 1 is not cleared"
has highest_unlocked_stage 2 || fail "stage 2 is not unlocked"
# The first-clear reward (coin 5), doubled, is paid at least.
coin=$(grep -o '"coin":[0-9]*' "$progress" | head -1 | cut -d: -f2)
[ "${coin:-0}" -ge 10 ] || fail "the loot was not paid (coin $coin)"
