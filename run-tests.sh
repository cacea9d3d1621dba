#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the tests.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake -S . -B build -DVEXO_WERROR=ON
cmake --build build -j"$(nproc)"
cd build
exec ctest --output-on-failure -j4
