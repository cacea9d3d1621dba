#!/usr/bin/env bash
# Installs what is missing, builds, and starts the control program against a simulated
# board placed on COM1 of a private port folder.
set -euo pipefail
# The program uses no arguments, and Qt's own would change its look.
if [ $# -gt 0 ]; then
  echo "usage: $0   (no arguments; QT_QPA_PLATFORM chooses the display platform)" >&2
  exit 2
fi
cd "$(dirname "$0")"
tools/install-deps.sh
cmake -S . -B build -DVEXO_WERROR=ON
cmake --build build -j"$(nproc)"

ports=$(mktemp -d /tmp/vexo-ports-XXXXXX)
build/bin/board-sim --quiet --link "$ports" --port 1 > "$ports/board.log" &
sim=$!
trap 'kill $sim 2>/dev/null; wait $sim 2>/dev/null; rm -rf "$ports"' EXIT
for _ in $(seq 50); do [ -e "$ports/COM1" ] && break; sleep 0.1; done

TOLLAN_PORT_DIR="$ports" build/bin/Vexo5120A
