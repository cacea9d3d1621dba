#!/usr/bin/env bash
# run-sim.sh removes its private port folder, and leaves neither the program nor the simulated
# board running, however the run ends: the program closed by the user, a stop signal to the
# whole job (Ctrl-C at the terminal, the terminal closed, kill of the job), or one to the
# script's own process alone (kill PID).
# The build and the program are stand-ins; the simulated board is the real one.
# Usage: run_sim_cleanup_test.sh REPOSITORY BOARD_SIM
set -u
repo=$1
boardsim=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tree=$work/tree
mkdir -p "$tree/tools" "$tree/build/bin" "$work/path"
cp "$repo/run-sim.sh" "$tree/"
printf '#!/bin/sh\nexit 0\n' > "$tree/tools/install-deps.sh"
printf '#!/bin/sh\nexit 0\n' > "$work/path/cmake"
ln -s "$boardsim" "$tree/build/bin/board-sim"
# The program: notes its port folder, then stays up until a signal ends it, or closes at
# once, with a status of its own, when asked to. Like a real window it takes a moment to
# go, so a simulated board stopped at the same time is gone first; it notes whether the
# board was still there when it went.
cat > "$tree/build/bin/Vexo5120A" <<'STUB'
#!/usr/bin/env bash
note() { echo "$TOLLAN_PORT_DIR" > "$STUB_RECORD.tmp" && mv "$STUB_RECORD.tmp" "$STUB_RECORD"; }
[ "$STUB_MODE" = close ] && { note; exit 3; }
sleep 60 &
child=$!
ending() {
  kill "$child"
  sleep 0.3
  [ -e "$TOLLAN_PORT_DIR/COM1" ] && : > "$STUB_RECORD.board-up"
  trap - "$1"
  kill -"$1" $$
}
for s in INT HUP TERM; do trap "ending $s" $s; done
# Noted only now that the traps are set: a signal sent on seeing the note must find them.
note
wait
STUB
chmod +x "$tree/tools/install-deps.sh" "$work/path/cmake" "$tree/build/bin/Vexo5120A"

# Processes of process group $1 that still run (a zombie has ended).
left_in_group() {
  local f line state pgrp
  for f in /proc/[0-9]*/stat; do
    { read -r line < "$f"; } 2>/dev/null || continue
    read -r state _ pgrp _ <<< "${line##*) }"
    [ "$pgrp" = "$1" ] && [ "$state" != Z ] && echo "${f//[^0-9]/}"
  done
}

# Job control: each run gets a process group of its own, as a terminal's job does, and
# keeps the default response to Ctrl-C (a shell ignores it in commands put in the background).
set -m
failures=0
fail() { echo "$ending: $*"; failures=$((failures + 1)); }
for ending in close job:INT job:HUP job:TERM script:INT script:HUP script:TERM; do
  to=${ending%%:*}
  sig=${ending#*:}
  record=$work/record-${ending/:/-}
  STUB_RECORD=$record STUB_MODE=$to PATH="$work/path:$PATH" \
    "$tree/run-sim.sh" > "$work/out" 2>&1 &
  runner=$!
  for _ in $(seq 100); do [ -e "$record" ] && break; sleep 0.1; done
  if [ ! -e "$record" ]; then
    fail "the program was never started"; cat "$work/out"
    kill -KILL -- "-$runner" 2>/dev/null; continue
  fi
  read -r ports < "$record"
  case $to in
    job) kill -"$sig" -- "-$runner" ;; # as a terminal sends them: to every process of the job
    script) kill -"$sig" "$runner" ;;  # as kill PID does
  esac
  # The program takes 0.3 s to go; without the script's help it would stay for a minute.
  for _ in $(seq 50); do kill -0 "$runner" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$runner" 2>/dev/null; then
    fail "run-sim.sh did not end"; kill -KILL -- "-$runner" 2>/dev/null
  fi
  wait "$runner"
  status=$?
  expected=3
  [ "$to" = close ] || expected=$((128 + $(kill -l "$sig")))
  [ "$status" = "$expected" ] || fail "run-sim.sh ended with $status, not $expected"
  for _ in $(seq 30); do [ -z "$(left_in_group "$runner")" ] && break; sleep 0.1; done
  left=$(left_in_group "$runner")
  if [ -n "$left" ]; then
    fail "left running:"; ps -o pid,args -p "${left//$'\n'/,}"
    kill -KILL -- "-$runner" 2>/dev/null
  fi
  # Where the script alone decides the order, the program goes first.
  if [ "$to" = script ] && [ ! -e "$record.board-up" ]; then
    fail "the simulated board stopped before the program"
  fi
  if [ -e "$ports" ]; then
    fail "$ports was left behind:"; ls -la "$ports"
    rm -rf "$ports"
  else
    echo "$ending: port folder removed"
  fi
done
exit $((failures > 0))
