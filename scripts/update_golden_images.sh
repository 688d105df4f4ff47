#!/usr/bin/env bash
# Regenerates the golden images of the program's tests: runs them with TORVANE_UPDATE_GOLDEN_IMAGES=1, so that each
# comparison writes what it painted to tests/data/gui/ instead of comparing. Look at every changed image before
# committing it.
#   scripts/update_golden_images.sh [BUILD_DIR] [CTEST_PATTERN]   (defaults: build, gui_)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
pattern=${2:-gui_}

cmake --build "$build" -j8 --target torvane_program
TORVANE_UPDATE_GOLDEN_IMAGES=1 ctest --test-dir "$build" -R "$pattern" --output-on-failure
echo "Golden images changed (look at each before committing):"
git -C "$root" status --short -- tests/data/gui
