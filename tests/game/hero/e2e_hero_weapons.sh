#!/bin/sh
# The real program, scripted: keys 1, 2 and 3 pick the short bow, the long bow and the saber, and
# Space attacks with each; both bows release their shot and the saber reaches its impact.
# usage: e2e_hero_weapons.sh VARNHOLD TMPDIR
set -eu
game="$1"
dir="$2"
rm -rf "$dir"
mkdir -p "$dir"
cat > "$dir/weapons.txt" <<'SCRIPT'
# short bow, long bow, saber: each one attack, a cooldown apart
10 key down 1
11 key up 1
20 key down Space
21 key up Space
70 key down 2
71 key up 2
80 key down Space
81 key up Space
150 key down 3
151 key up 3
160 key down Space
161 key up Space
SCRIPT
"$game" --headless --fixed-fps 60 --input-script "$dir/weapons.txt" --quit-after 220 --user-dir "$dir/user" > "$dir/out.txt" 2>&1
line=$(grep 'hero: weapon' "$dir/out.txt" | tail -n 1)
[ -n "$line" ] || { echo "no weapon line in the log"; cat "$dir/out.txt"; exit 1; }
echo "$line"
echo "$line" | grep -q 'hero: weapon 2, 2 shots released, 1 strikes'
