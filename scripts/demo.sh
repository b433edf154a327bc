#!/usr/bin/env bash
# The main job on a fresh machine: set-up and build, then the bundled demo game. The game is generated
# when it is missing (fixed seed, four kingdoms) and robot players play three of them through orders files,
# the host and results files; a summary is printed after each turn. The fourth kingdom is yours: with a
# display the client skar opens on the game, without one the last line says how to open it.
# The games are kept in games/ at the root of the clone (SKAR_HOME), where rebuilding never touches them.
#   scripts/demo.sh [--turns N]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
export SKAR_HOME="${SKAR_HOME:-$PWD/games}"
build/bin/skar-demo "$@"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec build/bin/skar
fi
