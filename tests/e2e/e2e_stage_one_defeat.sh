#!/bin/sh
# Stage 1 lost: nothing is cleared or unlocked and no first-clear reward reaches the stock.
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
# No kill in this run: the stock is the starting one (wood 20, nothing else).
grep -q '"resources":{"coin":0,"crystal":0,"gunpowder":0,"iron":0,"stone":0,"wood":20,"xuantie":0}' "$progress" ||
  fail "the stock changed although the battle gathered nothing"
