#!/bin/sh
# The real program, scripted: the main menu's enter button starts stage 1, then W held for a second
# walks the hero away from the camera (−z at the start view, until the core stops it), then D for a
# second walks it to the camera's right (+x).
# usage: e2e_hero_walks.sh VARNHOLD TMPDIR
set -eu
game="$1"
dir="$2"
rm -rf "$dir"
mkdir -p "$dir"
cat > "$dir/walk.txt" <<'SCRIPT'
# the enter button, then W for 60 frames, a pause, then D for 60 frames
4 mouse move 665 516
5 mouse down 665 516
6 mouse up 665 516
30 key down W
90 key up W
100 key down D
160 key up D
SCRIPT
"$game" --headless --fixed-fps 60 --input-script "$dir/walk.txt" --quit-after 180 --user-dir "$dir/user" > "$dir/out.txt" 2>&1
line=$(grep 'hero: left the scene at' "$dir/out.txt" | tail -n 1)
[ -n "$line" ] || { echo "no hero position in the log"; cat "$dir/out.txt"; exit 1; }
set -- $line
x=$6
z=$8
echo "hero ended at x=$x z=$z (started at 0, 3.2)"
# Forward: at least 2 m toward the core; right: about 4.2 m (one second at 4.2 m/s).
awk -v x="$x" -v z="$z" 'BEGIN { exit !(z < 1.2 && x > 3.5 && x < 4.5) }'
