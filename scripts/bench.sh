#!/usr/bin/env bash
# The turn benchmark on the reference large game (120 x 130 hexes, 16 kingdoms); --quick for a small run.
#   scripts/bench.sh [--quick] [--turns N]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
exec build/bin/skar-bench "$@"
