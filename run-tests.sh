#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the tests. ctest's own output, with
# the reasons of skipped tests listed before its closing summary.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake -S . -B build -DVEXO_WERROR=ON
cmake --build build -j"$(nproc)"
cd build
exec ../tools/ctest-showing-skips.sh --output-on-failure -j4
