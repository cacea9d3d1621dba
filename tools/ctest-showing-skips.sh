#!/usr/bin/env bash
# Runs ctest in the current folder (a build folder) with the given options, passing its
# output on as it comes, and lists each skipped test with the reason it gave just before
# ctest's closing summary, which stays last. ctest shows a test's output only when it
# fails, and a skip's reason is in its output, kept in Testing/Temporary/LastTest.log.
# Exits with ctest's status.
set -uo pipefail

log=Testing/Temporary/LastTest.log

# The reason that test number $1 gave, from its record in the log: GoogleTest's message
# (the lines between "FILE:LINE: Skipped" and "[  SKIPPED ]"), else the last line it wrote.
reason() {
  awk -v number="$1" '
    !found && index($0, number "/") == 1 && $0 ~ /^[0-9]+\/[0-9]+ Testing: / { found = 1; next }
    found == 1 && $0 == "Output:" { found = 2; getline; next }
    found == 2 {
      if ($0 ~ /<end of output>$/) { sub(/<end of output>$/, ""); if ($0 != "") out[++n] = $0; exit }
      out[++n] = $0
    }
    END {
      for (i = 1; i <= n; i++) {
        if (out[i] !~ /: Skipped$/) continue
        for (j = i + 1; j <= n && out[j] !~ /^\[  SKIPPED \]/; j++)
          if (out[j] != "") { print out[j]; said = 1 }
        if (!said) print "(no reason given)"
        exit
      }
      for (i = n; i >= 1; i--)
        if (out[i] != "") { print out[i]; exit }
      print "(no output)"
    }' "$log" 2> /dev/null || echo "(not found in $log)"
}

# Holds back the summary, which starts at "N% tests passed, ...", with the blank lines
# before it. A line of progress after it means that it was a test's output after all.
filter() {
  local line held=() blanks=() skipped=() summary=0
  while IFS= read -r line || [ -n "$line" ]; do
    if [ "$summary" -eq 1 ]; then
      if [[ $line =~ ^\ *Start\ +[0-9]+:\  || $line =~ ^\ *[0-9]+/[0-9]+\ Test\ +#[0-9]+: ]]; then
        printf '%s\n' "${held[@]}"
        held=() skipped=() summary=0
      else
        held+=("$line")
        if [[ $line =~ ^$'\t'\ *([0-9]+)\ -\ (.*)\ \(Skipped\)$ ]]; then
          skipped+=("${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}")
        fi
        continue
      fi
    fi
    if [ -z "$line" ]; then
      blanks+=("")
    elif [[ $line =~ ^[0-9]+%\ tests\ passed,\ [0-9]+\ tests?\ failed\ out\ of\ [0-9]+$ ]]; then
      held=("${blanks[@]}" "$line") blanks=() summary=1
    else
      [ ${#blanks[@]} -eq 0 ] || printf '%s\n' "${blanks[@]}"
      blanks=()
      printf '%s\n' "$line"
    fi
  done
  [ ${#blanks[@]} -eq 0 ] || printf '%s\n' "${blanks[@]}"
  if [ ${#skipped[@]} -gt 0 ]; then
    printf '\nThe following tests were skipped, and why:\n'
    local i
    for ((i = 0; i < ${#skipped[@]}; i += 2)); do
      printf '\t%3d - %s\n' "${skipped[i]}" "${skipped[i + 1]}"
      reason "${skipped[i]}" | sed 's/^/\t        /'
    done
  fi
  [ ${#held[@]} -eq 0 ] || printf '%s\n' "${held[@]}"
}

ctest "$@" 2>&1 | filter
status=("${PIPESTATUS[@]}")
# ctest's status, unless the filter failed where ctest did not.
[ "${status[0]}" -ne 0 ] && exit "${status[0]}"
exit "${status[1]}"
