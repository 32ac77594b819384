# Shared by the end-to-end battle runs: one headless fixed-step run of the real program from an
# empty user folder. The script presses the menu's enter button and the start button
# (start_battle.txt), then taps the level-up choice's first offer twice a second, so a level
# gained in battle does not hold the game paused (a tap there hits nothing else in a battle).
# run_battle GAME DIR SEED FRAMES [PROGRESS]: leaves DIR/user/varnhold_progress.json and
# DIR/out.txt; PROGRESS, when given, is the progress file the run starts from.
run_battle() {
  rm -rf "$2/user"
  mkdir -p "$2/user"
  if [ -n "$5" ]; then cp "$5" "$2/user/varnhold_progress.json"; fi
  cp "$SCRIPT_DIR/start_battle.txt" "$2/script.txt"
  frame=200
  while [ "$frame" -lt "$4" ]; do
    printf '%d mouse move 640 290\n%d mouse down 640 290\n%d mouse up 640 290\n' \
      "$frame" $((frame + 1)) $((frame + 2)) >> "$2/script.txt"
    frame=$((frame + 30))
  done
  "$1" --headless --fixed-fps 60 --seed "$3" --quit-after "$4" --user-dir "$2/user" \
       --input-script "$2/script.txt" >"$2/out.txt" 2>&1
}
# has KEY VALUE: the progress file holds "KEY":VALUE.
has() { grep -q "\"$1\":$2[,}]" "$progress"; }
fail() { echo "$1"; cat "$progress"; exit 1; }
