#!/bin/sh
# Stage 1 lost (the hero alone cannot hold the core): nothing is cleared or unlocked, no
# first-clear reward reaches the stock, and the loot the hero picked up is paid doubled.
# Usage: e2e_stage_one_defeat.sh VARNHOLD DIR
set -e
SCRIPT_DIR=$(dirname "$0")
. "$SCRIPT_DIR/e2e_common.sh"
run_battle "$1" "$2" 7 20000
progress="$2/user/varnhold_progress.json"
[ -f "$progress" ] || { echo "no progress file"; exit 1; }
has core_health 0.0 || fail "the battle did not end with the core lost"
has highest_cleared_stage 0 || fail "a lost stage was cleared"
has highest_unlocked_stage 1 || fail "a lost stage unlocked the next"
has current_stage 1 || fail "the stage moved on after a defeat"
# Stage 1 drops no stone, iron or xuantie, and every gained amount is a doubled pick-up.
for kind in stone iron xuantie; do has "$kind" 0 || fail "$kind arrived from a stage that drops none"; done
start_wood=20
wood=$(grep -o '"wood":[0-9]*' "$progress" | cut -d: -f2)
coin=$(grep -o '"coin":[0-9]*' "$progress" | cut -d: -f2)
[ $(((wood - start_wood) % 2)) -eq 0 ] && [ $((coin % 2)) -eq 0 ] || fail "a gain was not doubled (wood $wood, coin $coin)"
