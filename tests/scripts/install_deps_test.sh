#!/usr/bin/env bash
# tools/install-deps.sh against stand-ins for dpkg-query, id, sudo and apt-get: it installs
# only what is missing, directly as root and through sudo otherwise; without sudo, or when
# sudo refuses, it names the packages and the command for root and fails; and it never
# leaves sudo waiting for a password when there is no terminal to type it in.
# Usage: install_deps_test.sh REPOSITORY
set -u
script=$1/tools/install-deps.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# PATH holds nothing but these, so that the machine's own sudo is never found.
base=$work/base
withsudo=$work/with-sudo
mkdir "$base" "$withsudo"
for tool in bash env grep; do ln -s "$(command -v "$tool")" "$base/$tool"; done
cat > "$base/dpkg-query" <<'EOF'
#!/usr/bin/env bash
# dpkg-query -W -f=... PACKAGE: installed unless named in STUB_MISSING.
for p in $STUB_MISSING; do
  [ "$p" = "${!#}" ] && { echo "dpkg-query: no packages found matching $p" >&2; exit 1; }
done
printf 'install ok installed'
EOF
cat > "$base/id" <<'EOF'
#!/usr/bin/env bash
echo "$STUB_UID"
EOF
cat > "$base/apt-get" <<'EOF'
#!/usr/bin/env bash
# Noted without its options: the command, the packages and the frontend.
words=()
for a in "$@"; do [[ $a == -* ]] || words+=("$a"); done
echo "apt-get ${words[*]} (DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-})" >> "$STUB_CALLS"
EOF
# Noted as its own options and the command it runs. Like the real one, it starts the
# command with an environment of its own.
cat > "$withsudo/sudo" <<'EOF'
#!/usr/bin/env bash
options=()
while [[ ${1:-} == -* ]]; do options+=("$1"); shift; done
noted=(sudo "${options[@]}" "${@:1:1}")
echo "${noted[*]}" >> "$STUB_CALLS"
[ "$STUB_SUDO" = refuse ] && { echo "sudo: a password is required" >&2; exit 1; }
[ $# -eq 0 ] && exit 0
exec env -i PATH="$PATH" STUB_CALLS="$STUB_CALLS" "$@"
EOF
chmod +x "$base"/* "$withsudo"/*
script_tool=$(command -v script)

pkgs="libgtest-dev fonts-liberation"
install="apt-get install $pkgs (DEBIAN_FRONTEND=noninteractive)"
update="apt-get update (DEBIAN_FRONTEND=)"
forRoot="apt-get install -y --no-install-recommends $pkgs"

# name | uid | missing | sudo: none, allow, refuse | terminal | exit | calls (';' between)
cases=(
  "nothing missing|1000||allow|no|0|"
  "missing, as root|0|$pkgs|none|no|0|$update;$install"
  "missing, no sudo|1000|$pkgs|none|no|1|"
  "missing, sudo refused|1000|$pkgs|refuse|no|1|sudo -n -v"
  "missing, sudo without a terminal|1000|$pkgs|allow|no|0|sudo -n -v;sudo -n apt-get;$update;sudo -n env;$install"
  "missing, sudo at a terminal|1000|$pkgs|allow|yes|0|sudo -v;sudo apt-get;$update;sudo env;$install"
)

failures=0
fail() { echo "$name: $*"; failures=$((failures + 1)); }
for c in "${cases[@]}"; do
  before=$failures
  IFS='|' read -r name uid missing sudo terminal wantExit wantCalls <<< "$c"
  calls=$work/calls
  : > "$calls"
  rm -f "$work/err"
  path=$base
  [ "$sudo" = none ] || path=$withsudo:$base
  run=(env -u DEBIAN_FRONTEND PATH="$path" STUB_UID="$uid" STUB_MISSING="$missing" STUB_SUDO="$sudo" STUB_CALLS="$calls")
  if [ "$terminal" = yes ]; then
    # script(1) gives the run a terminal of its own; what it prints comes back on stdout.
    timeout 30 "${run[@]}" "$script_tool" -qec "$script" /dev/null > "$work/out" 2>&1 < /dev/null
  else
    timeout 30 "${run[@]}" "$script" > "$work/out" 2> "$work/err" < /dev/null
  fi
  status=$?
  [ "$status" -eq "$wantExit" ] || fail "exit status $status, expected $wantExit"
  got=$(cat "$calls")
  want=${wantCalls//;/$'\n'}
  [ "$got" = "$want" ] || fail "ran"$'\n'"$got"$'\n'"expected"$'\n'"$want"
  if [ "$wantExit" -ne 0 ]; then
    for text in "missing packages: $pkgs" "apt-get update && $forRoot" "su -c 'apt-get update && $forRoot'"; do
      grep -qF -- "$text" "$work/err" || fail "does not say: $text"
    done
  fi
  if [ "$failures" -gt "$before" ]; then
    echo "--- what it printed:"; cat "$work/out" "$work/err" 2>/dev/null; echo "---"
  else
    echo "$name: as expected"
  fi
done
exit $((failures > 0))
