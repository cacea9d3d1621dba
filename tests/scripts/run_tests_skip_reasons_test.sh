#!/usr/bin/env bash
# run-tests.sh shows why each skipped test was skipped, just before ctest's summary, which
# still closes the output; passes ctest's progress on as it comes; and ends with ctest's
# status. The build is a stand-in: a hand-written set of tests, run by the real ctest.
# Usage: run_tests_skip_reasons_test.sh REPOSITORY
set -u
repo=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tree=$work/tree
mkdir -p "$tree/build" "$work/path"
cp "$repo/run-tests.sh" "$tree/"
cp -r "$repo/tools" "$tree/"
printf '#!/bin/sh\nexit 0\n' > "$tree/tools/install-deps.sh"
printf '#!/bin/sh\nexit 0\n' > "$work/path/cmake"
chmod +x "$tree/tools/install-deps.sh" "$work/path/cmake"

# gtest_skip writes what GoogleTest writes for GTEST_SKIP() << "..." (a two-line reason);
# no_reason, a GTEST_SKIP() without one; exit_77 skips by its exit code, having said why.
# may_fail prints a line like ctest's summary, and fails when asked to: ctest then shows
# that line among the progress. follows_progress passes once run-tests.sh has passed on
# the line that says passes passed, while the tests are still running.
cat > "$tree/build/CTestTestfile.cmake" <<EOF
add_test(passes true)
add_test(gtest_skip sh -c "printf '[ RUN      ] A.B\\\\nx_test.cpp:12: Skipped\\\\nfirst line of why\\\\nsecond line of why\\\\n[  SKIPPED ] A.B (0 ms)\\\\n'")
add_test(no_reason sh -c "printf '[ RUN      ] A.C\\\\nx_test.cpp:20: Skipped\\\\n\\\\n[  SKIPPED ] A.C (0 ms)\\\\n'")
set_tests_properties(gtest_skip no_reason PROPERTIES SKIP_REGULAR_EXPRESSION "\\\\[  SKIPPED \\\\]")
add_test(exit_77 sh -c "echo 'needs a terminal'; exit 77")
set_tests_properties(exit_77 PROPERTIES SKIP_RETURN_CODE 77)
add_test(may_fail sh -c "echo '100% tests passed, 0 tests failed out of 1'; exit \$STUB_FAIL")
add_test(follows_progress sh -c "for i in \$(seq 200); do [ -e '$work/seen' ] && exit 0; sleep 0.1; done; exit 1")
EOF

failures=0
fail() { echo "$run: $*"; failures=$((failures + 1)); }
for run in pass fail; do
  out=$work/out-$run
  rm -f "$work/seen"
  stubFail=0
  [ $run = fail ] && stubFail=1
  STUB_FAIL=$stubFail PATH="$work/path:$PATH" "$tree/run-tests.sh" > "$out" 2>&1 &
  runner=$!
  for _ in $(seq 200); do
    grep -qE 'Test +#[0-9]+: passes \.+ +Passed' "$out" && { touch "$work/seen"; break; }
    sleep 0.1
  done
  wait "$runner"
  status=$?

  expectedStatus=0
  [ $run = fail ] && expectedStatus=8
  [ "$status" -eq "$expectedStatus" ] || fail "exit status $status, ctest's is $expectedStatus"
  [ -e "$work/seen" ] || fail "the progress did not come while the tests ran"
  grep -qE 'Test +#[0-9]+: follows_progress \.+ +Passed' "$out" || fail "follows_progress did not pass"

  # The reasons: after the last line of progress, before the summary.
  lastProgress=$(grep -nE '^ *[0-9]+/[0-9]+ Test +#' "$out" | tail -n 1 | cut -d: -f1)
  heading=$(grep -n '^The following tests were skipped, and why:$' "$out" | cut -d: -f1)
  summary=$(grep -nE '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+$' "$out" | tail -n 1 | cut -d: -f1)
  if [ -z "$heading" ] || [ -z "$summary" ] || [ -z "$lastProgress" ] ||
    [ "$heading" -lt "$lastProgress" ] || [ "$heading" -gt "$summary" ]; then
    fail "no list of reasons between the last progress line ($lastProgress) and the summary ($summary)"
  else
    reasons=$(sed -n "$((heading + 1)),$((summary - 1))p" "$out" | sed 's/^[[:space:]]*//; s/^[0-9]* - //; /^$/d')
    want=$'gtest_skip\nfirst line of why\nsecond line of why\nno_reason\n(no reason given)\nexit_77\nneeds a terminal'
    [ "$reasons" = "$want" ] || fail "the reasons read"$'\n'"$reasons"$'\n'"instead of"$'\n'"$want"
  fi
  # ctest's summary, its own lines and nothing else, closes the output.
  if [ $run = pass ]; then
    lastLine=$'\t  4 - exit_77 (Skipped)'
  else
    lastLine="Errors while running CTest"
  fi
  [ "$(tail -n 1 "$out")" = "$lastLine" ] || fail "the last line is not ctest's: $(tail -n 1 "$out")"
  if [ -n "$summary" ] && sed -n "$summary,\$p" "$out" | grep -qE 'why|first line|no reason given|needs a terminal'; then
    fail "the summary has lines that are not ctest's"
  fi
  if [ "$failures" -gt 0 ]; then
    echo "--- output of the $run run:"; cat "$out"; echo "---"
    exit 1
  fi
  echo "$run: reasons before the summary, ctest's status $status"
done
