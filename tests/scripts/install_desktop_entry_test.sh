#!/usr/bin/env bash
# `cmake --install` writes a desktop entry whose Exec starts the installed program itself,
# wherever the prefix put it: with --prefix, with a prefix that needs quoting, and with
# DESTDIR (which the entry must not name).
# Usage: install_desktop_entry_test.sh BUILD_DIR
set -u
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The program that an Exec value names: the string value's escapes undone, then the
# quoting of the Exec key, then the doubled %.
execProgram() {
  local value
  value=$(sed -n 's/^Exec=//p' "$1")
  value=${value//\\\\/\\}
  if [[ $value == \"*\" ]]; then
    value=${value:1:${#value}-2}
    value=$(printf '%s' "$value" | sed 's/\\\(["`$\\]\)/\1/g')
  fi
  printf '%s' "${value//%%/%}"
}

failures=0
check() {  # name, DESTDIR, prefix
  local name=$1 destdir=$2 prefix=$3
  if ! DESTDIR=$destdir cmake --install "$build" --prefix "$prefix" > "$work/$name.log" 2>&1; then
    echo "$name: install failed"; cat "$work/$name.log"; failures=$((failures + 1)); return
  fi
  local entry="$destdir$prefix/share/applications/Vexo5120A.desktop"
  local program
  program=$(execProgram "$entry")
  if [ "$program" != "$prefix/bin/Vexo5120A" ] || [ ! -x "$destdir$program" ]; then
    echo "$name: Exec names '$program', not the installed $prefix/bin/Vexo5120A"
    grep '^Exec=' "$entry"
    failures=$((failures + 1))
  else
    echo "$name: $(grep '^Exec=' "$entry")"
  fi
}

check plain "" "$work/plain"
check quoted "" "$work/my \$HOME's \"vexo\" 100%"
check staged "$work/stage" "/opt/vexo"
exit $((failures > 0))
