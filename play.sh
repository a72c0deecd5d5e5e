#!/usr/bin/env bash
# Installs what is missing, builds the game and opens it. ./play.sh --help lists the options.
set -euo pipefail
cd "$(dirname "$(realpath "$0")")"
source scripts/setup.sh

install_packages
build release build velmora assets
exec build/velmora "$@"
