#!/usr/bin/env bash
# Installs what is missing, builds, measures the game on a display of its own and prints one table. It takes about
# seven minutes and wants a quiet machine; for its last three, another program keeps the disk busy. The status is 1
# when a limit is missed.
set -euo pipefail
cd "$(dirname "$(realpath "$0")")"
source scripts/setup.sh

install_packages
build release build bench assets >&2
keep_away_from_the_player
# The saves, and the file of the program that keeps the disk busy, go with that folder however the benchmark ends.
export TMPDIR=$XDG_DATA_HOME
trap 'exit 143' TERM
xvfb-run --auto-servernum --server-args='-screen 0 1280x720x24 -noreset' build/bench/bench
