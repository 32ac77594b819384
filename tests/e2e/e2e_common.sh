# Shared by the end-to-end battle runs: one headless fixed-step run of the real program from an
# empty user folder, with the start button pressed by the input script.
# run_battle GAME DIR SEED FRAMES: leaves DIR/user/varnhold_progress.json and DIR/out.txt.
run_battle() {
  rm -rf "$2/user"
  mkdir -p "$2/user"
  "$1" --headless --fixed-fps 60 --seed "$3" --quit-after "$4" --user-dir "$2/user" \
       --input-script "$SCRIPT_DIR/start_battle.txt" >"$2/out.txt" 2>&1
}
# has KEY VALUE: the progress file holds "KEY":VALUE.
has() { grep -q "\"$1\":$2[,}]" "$progress"; }
fail() { echo "$1"; cat "$progress"; exit 1; }
