#!/usr/bin/env bash
# run-sim.sh removes its private port folder however the run ends: the program closed by
# the user, Ctrl-C at the terminal, the terminal closed, or a stop signal to the whole job.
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
# once when asked to. Like a real window it takes a moment to go, so the simulated board,
# which stops at once, is gone first.
cat > "$tree/build/bin/Vexo5120A" <<'STUB'
#!/usr/bin/env bash
note() { echo "$TOLLAN_PORT_DIR" > "$STUB_RECORD.tmp" && mv "$STUB_RECORD.tmp" "$STUB_RECORD"; }
[ "$STUB_MODE" = close ] && { note; exit 0; }
sleep 60 &
for s in INT HUP TERM; do trap "kill $!; sleep 0.3; trap - $s; kill -$s \$\$" $s; done
# Noted only now that the traps are set: a signal sent on seeing the note must find them.
note
wait
STUB
chmod +x "$tree/tools/install-deps.sh" "$work/path/cmake" "$tree/build/bin/Vexo5120A"

# Job control: each run gets a process group of its own, as a terminal's job does, and
# keeps the default response to Ctrl-C (a shell ignores it in commands put in the background).
set -m
failures=0
for ending in close INT HUP TERM; do
  record=$work/record-$ending
  STUB_RECORD=$record STUB_MODE=$ending PATH="$work/path:$PATH" \
    "$tree/run-sim.sh" > "$work/out-$ending" 2>&1 &
  runner=$!
  for _ in $(seq 100); do [ -e "$record" ] && break; sleep 0.1; done
  if [ ! -e "$record" ]; then
    echo "$ending: the program was never started"; cat "$work/out-$ending"
    failures=$((failures + 1)); kill -KILL "$runner" 2>/dev/null; continue
  fi
  read -r ports < "$record"
  # As a terminal sends them: to every process of the job.
  [ "$ending" = close ] || kill -"$ending" -- "-$runner"
  for _ in $(seq 100); do kill -0 "$runner" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$runner" 2>/dev/null; then
    echo "$ending: run-sim.sh did not end"; kill -KILL -- "-$runner" 2>/dev/null
    failures=$((failures + 1))
  fi
  if [ -e "$ports" ]; then
    echo "$ending: $ports was left behind:"; ls -la "$ports"
    rm -rf "$ports"
    failures=$((failures + 1))
  else
    echo "$ending: port folder removed"
  fi
done
exit $((failures > 0))
