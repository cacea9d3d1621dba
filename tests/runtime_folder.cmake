# Read by ctest as it loads the tests, before any of them runs: gives every test, and the
# programs that tests start, a runtime folder (XDG_RUNTIME_DIR) of their own in the build
# folder. Without one, Qt makes $TMPDIR/runtime-USER, /tmp/runtime-USER for most users,
# and leaves it behind. One for each user who runs the tests, as Qt wants it: the user's
# own, mode 0700.
#   RUNTIME_PARENT: the folder to make it in.

execute_process(COMMAND id -u
  OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
if(failed OR NOT uid MATCHES "^[0-9]+$")
  message(FATAL_ERROR "cannot tell who runs the tests (id -u: ${failed})")
endif()
set(folder "${RUNTIME_PARENT}/runtime-${uid}")
file(MAKE_DIRECTORY "${folder}")
file(CHMOD "${folder}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(ENV{XDG_RUNTIME_DIR} "${folder}")
