#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite twice: in the normal build and
# under AddressSanitizer + UndefinedBehaviorSanitizer.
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
