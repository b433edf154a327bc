#!/usr/bin/env bash
# Installs every Debian package that the build and the tests need, then builds everything.
# Idempotent; run as root on a fresh Debian 12 machine (or with sudo available).
set -euo pipefail
cd "$(dirname "$0")/.."

# clang and its runtime build the fuzz targets of the turn-file readers. Qt 6 Widgets builds the client
# (its offscreen platform runs the client's tests; a font is needed to draw text there). The turn report
# writes JSON with nlohmann-json; the tests check it against its schema with valijson.
packages=(g++ cmake ninja-build pkg-config libsqlite3-dev libsodium-dev libgtest-dev libgmock-dev
          clang libclang-rt-14-dev clang-format qt6-base-dev fonts-dejavu-core nlohmann-json3-dev
          libvalijson-dev)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=""
    [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
    $sudo_cmd apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
fi

build_dir=${SKAR_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=${SKAR_BUILD_TYPE:-RelWithDebInfo}
cmake --build "$build_dir" -j "$(nproc)"
