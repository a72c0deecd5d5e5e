#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: optimised, then under AddressSanitizer and UBSan.
# Needs no display and no sound card. Arguments go to ctest, as in ./test.sh -R Battle.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

install_packages

# Whatever a test starts stays away from the player's own save, screen and speakers.
XDG_DATA_HOME=$(mktemp -d)
trap 'rm -rf "$XDG_DATA_HOME"' EXIT
export XDG_DATA_HOME SDL_AUDIODRIVER=dummy
unset DISPLAY WAYLAND_DISPLAY

build release build
ctest --preset release --parallel "$(nproc)" "$@"
build sanitize build-sanitize
ctest --preset sanitize --parallel "$(nproc)" "$@"
