#!/bin/sh
# Two runs with the same arguments from the same user folder contents print the same output and
# leave byte-identical folders; only the install id may differ. Usage: runs_repeat.sh VARNHOLD DIR
set -e
game="$1"; dir="$2"
rm -rf "$dir"
mkdir -p "$dir/seed"
# A first run fills the folder the way a player's would be.
"$game" --headless --fixed-fps 60 --quit-after 30 --user-dir "$dir/seed" >/dev/null 2>&1
# Runs a and b start from that folder, c and d from an empty one (each makes its own install id).
mkdir -p "$dir/empty"
# Every run uses the same folder path: the arguments are the same, word for word.
for run in a b c d; do
  rm -rf "$dir/user"
  case $run in a|b) cp -a "$dir/seed" "$dir/user" ;; *) cp -a "$dir/empty" "$dir/user" ;; esac
  "$game" --headless --fixed-fps 60 --quit-after 600 --user-dir "$dir/user" >"$dir/$run.out" 2>&1
  rm -f "$dir/user/install_id.txt"
  mv "$dir/user" "$dir/$run"
done
for pair in "a b" "c d"; do
  set -- $pair
  if ! cmp -s "$dir/$1.out" "$dir/$2.out"; then echo "runs $1 and $2 printed differently:"; diff "$dir/$1.out" "$dir/$2.out" | head -20; exit 1; fi
  if ! diff -r "$dir/$1" "$dir/$2"; then echo "runs $1 and $2 left different user folders"; exit 1; fi
done
