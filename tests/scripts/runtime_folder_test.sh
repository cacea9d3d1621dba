#!/usr/bin/env bash
# Qt makes $TMPDIR/runtime-USER (/tmp/runtime-USER for most) when XDG_RUNTIME_DIR is not
# set, and leaves it behind.
#   runtime_folder_test.sh in-build-folder BUILD_DIR
#     The tests run with a runtime folder of their own: in the build folder, the running
#     user's, mode 0700, as Qt wants it.
#   runtime_folder_test.sh listing-makes-none TEST_PROGRAM
#     Listing the window tests, as the build does to register them, makes no runtime
#     folder, even for a user without one.
set -u
case $1 in
in-build-folder)
  build=$(realpath "$2")
  folder=${XDG_RUNTIME_DIR:-}
  echo "XDG_RUNTIME_DIR=$folder"
  [ -n "$folder" ] || { echo "not set"; exit 1; }
  [ -d "$folder" ] || { echo "no such folder"; exit 1; }
  case $(realpath "$folder")/ in
  "$build"/*) ;;
  *) echo "not in the build folder $build"; exit 1 ;;
  esac
  owner_mode=$(stat -c '%u %a' "$folder")
  [ "$owner_mode" = "$(id -u) 700" ] || { echo "owner and mode $owner_mode, not $(id -u) 700"; exit 1; }
  echo "in the build folder, the running user's, mode 700"
  ;;
listing-makes-none)
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  env -u XDG_RUNTIME_DIR TMPDIR="$scratch" "$2" --gtest_list_tests > "$scratch/list" ||
    { echo "listing failed"; exit 1; }
  grep -q '^ ' "$scratch/list" || { echo "listed no tests"; exit 1; }
  made=$(ls -A "$scratch" | grep -v '^list$')
  [ -z "$made" ] || { echo "listing made: $made"; exit 1; }
  echo "listed $(grep -c '^ ' "$scratch/list") tests and made nothing"
  ;;
esac
