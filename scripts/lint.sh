#!/usr/bin/env bash
# Checks the formatting of every source. With --tidy it also runs clang-tidy, which needs a configured build/.
set -euo pipefail
cd "$(dirname "$0")/.."

git ls-files -z '*.h' '*.cpp' | xargs -0 clang-format --dry-run --Werror
if [[ ${1-} == --tidy ]]; then
    git ls-files -z '*.cpp' | xargs -0 -n 1 -P "$(nproc)" clang-tidy -p build --quiet
fi
