#!/usr/bin/env bash
# The main job on a fresh machine: set-up and build, then the bundled demo game. The game is generated
# when it is missing (fixed seed, four kingdoms, players by files) and robot players play turns through
# orders files, the host and results files; a summary is printed after each turn.
#   scripts/demo.sh [--turns N]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
exec build/bin/skar-demo "$@"
