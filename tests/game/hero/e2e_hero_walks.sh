#!/bin/sh
# The real program, scripted: W held for a second walks the hero away from the camera (−z at the
# start view, until the core stops it), then D for a second walks it to the camera's right (+x).
# usage: e2e_hero_walks.sh VARNHOLD TMPDIR
set -eu
game="$1"
dir="$2"
rm -rf "$dir"
mkdir -p "$dir"
cat > "$dir/walk.txt" <<'SCRIPT'
# W for 60 frames, a pause, then D for 60 frames
10 key down W
70 key up W
80 key down D
140 key up D
SCRIPT
"$game" --headless --fixed-fps 60 --input-script "$dir/walk.txt" --quit-after 160 --user-dir "$dir/user" > "$dir/out.txt" 2>&1
line=$(grep 'hero: left the scene at' "$dir/out.txt" | tail -n 1)
[ -n "$line" ] || { echo "no hero position in the log"; cat "$dir/out.txt"; exit 1; }
set -- $line
x=$6
z=$8
echo "hero ended at x=$x z=$z (started at 0, 3.2)"
# Forward: at least 2 m toward the core; right: about 4.2 m (one second at 4.2 m/s).
awk -v x="$x" -v z="$z" 'BEGIN { exit !(z < 1.2 && x > 3.5 && x < 4.5) }'
