#!/bin/sh
# The real program, scripted: the main menu's enter button starts stage 1, then keys 1, 2 and 3
# pick the short bow, the long bow and the saber, and Space attacks with each; both bows release
# their shot and the saber reaches its impact.
# usage: e2e_hero_weapons.sh VARNHOLD TMPDIR
set -eu
game="$1"
dir="$2"
rm -rf "$dir"
mkdir -p "$dir"
cat > "$dir/weapons.txt" <<'SCRIPT'
# the enter button, then short bow, long bow, saber: each one attack, a cooldown apart
4 mouse move 665 516
5 mouse down 665 516
6 mouse up 665 516
30 key down 1
31 key up 1
40 key down Space
41 key up Space
90 key down 2
91 key up 2
100 key down Space
101 key up Space
170 key down 3
171 key up 3
180 key down Space
181 key up Space
SCRIPT
"$game" --headless --fixed-fps 60 --input-script "$dir/weapons.txt" --quit-after 240 --user-dir "$dir/user" > "$dir/out.txt" 2>&1
line=$(grep 'hero: weapon' "$dir/out.txt" | tail -n 1)
[ -n "$line" ] || { echo "no weapon line in the log"; cat "$dir/out.txt"; exit 1; }
echo "$line"
echo "$line" | grep -q 'hero: weapon 2, 2 shots released, 1 strikes'
