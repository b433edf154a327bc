#!/usr/bin/env bash
# Installs the build into a temporary prefix, as a packager or a game master would with cmake --install,
# and checks that the installed programs work from there: they keep their games in the per-user data
# folder (not beside the programs), skar-newgame makes a game with the files the players start from, and
# host adjudicates its first turn.
#   tests/install/install_test.sh BUILD_FOLDER
set -euo pipefail
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

prefix=$root/usr
cmake --install "$build" --prefix "$prefix" >/dev/null

for file in bin/host bin/skar bin/skar-newgame bin/skar-emptydb share/applications/skarnhold.desktop \
            share/icons/hicolor/48x48/apps/skarnhold.png share/icons/hicolor/256x256/apps/skarnhold.png \
            share/doc/skarnhold/README.md share/doc/skarnhold/LICENSE share/doc/skarnhold/CHANGELOG.md \
            share/doc/skarnhold/game-master-guide.md share/doc/skarnhold/player-guide.md \
            bin/skar-turn share/doc/skarnhold/player-tools.md share/doc/skarnhold/turn-report.schema.json; do
    [ -e "$prefix/$file" ] || fail "$file was not installed"
done
for file in bin/skar-demo bin/skar-bench bin/skar_tests bin/.skarnhold-build-tree bin/skar0.dat; do
    [ ! -e "$prefix/$file" ] || fail "$file was installed"
done

# The installed programs, run with nothing of the build around them.
unset SKAR_HOME XDG_DATA_HOME
export HOME=$root/home
mkdir -p "$HOME"
"$prefix/bin/host" --help | grep -qF "Games are kept in $HOME/.local/share/skarnhold (the per-user data folder" \
    || fail "host does not keep its games in ~/.local/share/skarnhold"
XDG_DATA_HOME=relative/data "$prefix/bin/host" --help | grep -qF "Games are kept in $HOME/.local/share/skarnhold" \
    || fail "a relative XDG_DATA_HOME is not ignored"
"$prefix/bin/skar" --version | grep -qx "skar (Skarnhold) [0-9.]*" || fail "skar --version"

export XDG_DATA_HOME=$root/data
games=$XDG_DATA_HOME/skarnhold
"$prefix/bin/skar-newgame" --width 20 --height 20 --kingdoms 2 --seed 7 Trial >"$root/newgame.log" \
    || fail "skar-newgame: $(cat "$root/newgame.log")"
for file in skar.dat Start.dat T000001U.IN T000002U.IN; do
    [ -f "$games/Trial/$file" ] || fail "skar-newgame did not write $games/Trial/$file"
done
[ -f "$games/skar0.dat" ] || fail "the empty database was not made where the games are kept"

status=0
"$prefix/bin/host" Trial >"$root/host.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "host Trial ended with status $status: $(cat "$root/host.log")"
grep -qF "Results files written: T001001U.IN, T001002U.IN." "$root/host.log" || fail "host: $(cat "$root/host.log")"

# The player's tools on the installed game: player 1's report of turn 1, from the master.
"$prefix/bin/skar-turn" report Trial --player 1 --format json >"$root/report.json" 2>&1 \
    || fail "skar-turn report: $(cat "$root/report.json")"
grep -qF '"format": "skarnhold-turn-report"' "$root/report.json" || fail "skar-turn report wrote no report"

status=0
"$prefix/bin/host" Missing >"$root/missing.log" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "host Missing ended with status $status"
grep -qF "The game folder \"Missing\" does not exist in $games." "$root/missing.log" \
    || fail "host does not say where it looked: $(cat "$root/missing.log")"
echo "Installed into $prefix; the installed host adjudicated a game made by the installed skar-newgame."
