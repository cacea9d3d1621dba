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
sim=
prog=
# However the run ends: the program first, then the board, then the folder. Either may be
# gone already (Ctrl-C and a closed terminal reach them too), so nothing in here may stop
# the clean-up, not even another signal.
cleanup() {
  set +e
  trap '' HUP INT TERM
  if [ -n "$prog" ]; then
    kill -TERM "$prog" 2>/dev/null
    wait "$prog" 2>/dev/null
  fi
  if [ -n "$sim" ]; then
    kill "$sim" 2>/dev/null
    wait "$sim" 2>/dev/null
  fi
  rm -rf "$ports"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
build/bin/board-sim --quiet --link "$ports" --port 1 > "$ports/board.log" &
sim=$!
for _ in $(seq 50); do [ -e "$ports/COM1" ] && break; sleep 0.1; done

# In the background, because bash runs a trap only once the command in the foreground has
# ended, and a signal sent to this script alone must not wait for the window to close.
# Started so, the program would ignore SIGINT: env gives it back its usual Ctrl-C.
TOLLAN_PORT_DIR="$ports" env --default-signal=INT build/bin/Vexo5120A &
prog=$!
status=0
wait "$prog" || status=$?
prog=
exit "$status"
