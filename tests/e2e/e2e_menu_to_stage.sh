#!/bin/sh
# The real program, headless and scripted: from the main menu the enter button leads into stage 1's
# build phase; then, from the same user folder, the menu's gear opens the settings, English is
# picked, the menu reloads in English with the settings open again, and the choice is on disk.
# (The stage's own settings opening is not wired yet, so the second part runs on the menu.)
# usage: e2e_menu_to_stage.sh VARNHOLD TMPDIR
set -eu
game="$1"
dir="$2"
rm -rf "$dir"
mkdir -p "$dir/user"

# The enter button's middle, in design pixels (1280x720).
cat > "$dir/enter.txt" <<'SCRIPT'
4 mouse move 665 516
5 mouse down 665 516
6 mouse up 665 516
SCRIPT
"$game" --headless --fixed-fps 60 --input-script "$dir/enter.txt" --quit-after 60 --user-dir "$dir/user" > "$dir/enter.out" 2>&1
grep -q 'menu: ready, stage 1 selected' "$dir/enter.out" || { echo "the menu did not open"; cat "$dir/enter.out"; exit 1; }
grep -q 'stage: build phase of stage 1' "$dir/enter.out" || { echo "stage 1 did not reach its build phase"; cat "$dir/enter.out"; exit 1; }

# The gear at the top right, then the "English" choice of the language row.
cat > "$dir/language.txt" <<'SCRIPT'
4 mouse move 1239 44
5 mouse down 1239 44
6 mouse up 1239 44
20 mouse move 1008 523
21 mouse down 1008 523
22 mouse up 1008 523
SCRIPT
"$game" --headless --fixed-fps 60 --input-script "$dir/language.txt" --quit-after 60 --user-dir "$dir/user" > "$dir/language.out" 2>&1
grep -q '"language":"en"' "$dir/user/varnhold_language.json" || { echo "the language choice was not saved:"; cat "$dir/user/varnhold_language.json" 2>&1; cat "$dir/language.out"; exit 1; }
test "$(grep -c 'menu: ready' "$dir/language.out")" -eq 2 || { echo "the menu did not reload for the new language"; cat "$dir/language.out"; exit 1; }
echo "menu to stage 1, then English saved"
