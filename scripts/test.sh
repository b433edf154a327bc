#!/usr/bin/env bash
# Set-up, build and every test: the command that CI runs on a fresh clone.
# The fuzz targets of the turn-file readers are built with clang in build-fuzz/ and run over their seed
# corpus plus a short bounded fuzzing run; then the unit and end-to-end suites run from build/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/check-format.sh

if command -v clang++ >/dev/null 2>&1; then
    cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
          -DSKAR_BUILD_FUZZ=ON -DSKAR_BUILD_TESTS=OFF -DSKAR_BUILD_BENCH=OFF
    cmake --build build-fuzz --target skar_fuzz -j "$(nproc)"
    ctest --test-dir build-fuzz --output-on-failure
fi

build_dir=${SKAR_BUILD_DIR:-build}
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"
