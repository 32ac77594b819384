#!/bin/sh
# The same seeded battle twice: the same outcome, the same loot and a byte-identical progress file.
# Usage: e2e_replay.sh VARNHOLD DIR
set -e
SCRIPT_DIR=$(dirname "$0")
. "$SCRIPT_DIR/e2e_common.sh"
for run in a b; do
  run_battle "$1" "$2" 1234 20000
  rm -f "$2/user/install_id.txt"
  rm -rf "$2/$run"
  mv "$2/user" "$2/$run"
done
[ -f "$2/a/varnhold_progress.json" ] || { echo "no progress file"; exit 1; }
grep -q '"highest_unlocked_stage"' "$2/a/varnhold_progress.json" || { echo "no campaign record"; exit 1; }
if ! cmp "$2/a/varnhold_progress.json" "$2/b/varnhold_progress.json"; then
  diff "$2/a/varnhold_progress.json" "$2/b/varnhold_progress.json"; exit 1
fi
