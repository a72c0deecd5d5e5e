#!/usr/bin/env bash
# Runs each fuzzer of tests/fuzz for a while under AddressSanitizer and UBSan: what the browser program sends the game,
# and the addresses a page asks of the asset tree. Needs clang-16 (with libclang-rt-16-dev). Arguments: seconds each
# (60 by default). A crash leaves its input in build-fuzz/ and the status is 1.
set -euo pipefail
cd "$(dirname "$(realpath "$0")")/.."
seconds=${1:-60}
out=build-fuzz
mkdir -p "$out"
flags=(-std=c++20 -g -O1 -I. -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all)

declare -A sources=(
    [LinkMessageFuzz]="engine/web/BrowserLink.cpp engine/web/ReceivedSurface.cpp"
    [AssetPathFuzz]="browser/AssetScheme.cpp engine/gfx/PngFile.cpp engine/gfx/TexturePixels.cpp
                     $(pkg-config --cflags --libs libpng)"
)
for target in "${!sources[@]}"; do
    # shellcheck disable=SC2086 # the sources are words
    clang++-16 "${flags[@]}" "tests/fuzz/$target.cpp" ${sources[$target]} -o "$out/$target"
    mkdir -p "$out/$target.corpus"
    (cd "$out" && "./$target" -max_total_time="$seconds" -print_final_stats=1 "$target.corpus") 2>&1 | tail -n 3
done
