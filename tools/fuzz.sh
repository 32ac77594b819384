#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (-DVH_FUZZ=ON) and runs each one for a short while
# from its seeds and the inputs that once broke it: tools/fuzz.sh [SECONDS_PER_TARGET]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
# A fixed seed by default, so a fault a short run finds is found again; VH_FUZZ_SEED=0 lets
# libFuzzer pick a new one each run.
seed="${VH_FUZZ_SEED:-1}"
jobs="$(nproc)"
dir=build-fuzz

echo "== build (fuzz targets, clang)"
if [ ! -f "$dir/CMakeCache.txt" ]; then
  gen=()
  if command -v ninja >/dev/null 2>&1; then gen=(-G Ninja); fi
  cmake -S . -B "$dir" "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DVH_FUZZ=ON -DVH_BUILD_TESTS=OFF -DVH_BUILD_BENCH=OFF \
    -DVH_BUILD_SAMPLES=OFF >/dev/null
fi
cmake --build "$dir" --target fuzz_targets -j"$jobs"

echo "== fuzzing, ${seconds}s a target"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Half the cores, one target each; the rest stay free for whatever else runs.
parallel=$(( jobs / 2 > 0 ? jobs / 2 : 1 ))
run_target() {
  local name="$1" corpus=("$work/$1")
  mkdir -p "$work/$name"
  for d in tests/fuzz/seeds/"$name" tests/fuzz/regressions/"$name"; do
    if [ -d "$d" ]; then corpus+=("$d"); fi
  done
  if ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$dir/tests/fuzz/fuzz_$name" -seed="$seed" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=65536 -artifact_prefix="$work/$name-" -print_final_stats=1 "${corpus[@]}" \
      >"$work/$name.log" 2>&1; then
    echo "fuzz_$name: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$work/$name.log" | grep -o '[0-9]*$') runs, no fault"
  else
    touch "$work/$name.failed"
    echo "fuzz_$name: FAULT"
    tail -n 60 "$work/$name.log"
    for a in "$work/$name"-*; do [ -f "$a" ] && { echo "input: $a"; xxd "$a" | head -20; }; done
  fi
}
targets=(wav ogg image glb font preferences remote_config sound_manifest input_script progress)
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do sleep 1; done
  run_target "$t" &
done
wait
if compgen -G "$work/*.failed" >/dev/null; then
  echo "fuzz: a target found a fault"
  exit 1
fi
echo "fuzz: ${#targets[@]} targets ran ${seconds}s each, no fault"
