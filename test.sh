#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: optimised, then under AddressSanitizer and UBSan.
# Needs no display and no sound card. Arguments go to ctest, as in ./test.sh -R Battle.
set -euo pipefail
cd "$(dirname "$(realpath "$0")")"
source scripts/setup.sh

install_packages
keep_away_from_the_player

build release build
ctest --preset release --parallel "$(nproc)" "$@"
build sanitize build-sanitize
ctest --preset sanitize --parallel "$(nproc)" "$@"
