#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite twice: in the normal build and
# under AddressSanitizer + UndefinedBehaviorSanitizer. Then builds the release configuration
# (debug features off; game and program only) and starts it once, so it cannot rot unseen.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
jobs="$(nproc)"

echo "== build (RelWithDebInfo)"
bash tools/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== tests"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== fuzz targets"
bash tools/fuzz.sh "${VH_FUZZ_SECONDS:-30}"

echo "== build (sanitizers)"
bash tools/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DVH_SANITIZE=ON -DVH_BUILD_BENCH=OFF -DVH_BUILD_SAMPLES=OFF
echo "== tests under the sanitizers"
ctest --test-dir build-asan --output-on-failure -j"$jobs"

echo "== release build (VH_DEBUG_FEATURES=OFF): game and program, one start-up run"
bash tools/build.sh build-release -DCMAKE_BUILD_TYPE=Release -DVH_DEBUG_FEATURES=OFF \
  -DVH_BUILD_TESTS=OFF -DVH_BUILD_BENCH=OFF -DVH_BUILD_SAMPLES=OFF
release_user="$(mktemp -d)"
./build-release/varnhold --headless --quit-after 5 --user-dir "$release_user"
rm -rf "$release_user"
