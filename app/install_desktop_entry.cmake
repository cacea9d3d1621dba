# Writes the desktop entry at install time, when the prefix is final (`cmake --install
# --prefix DIR` sets it only then): Exec names the installed program by its full path, so
# the entry starts it wherever it went, PATH or not.
# Expects VEXO_BINDIR, VEXO_DATADIR (as GNUInstallDirs gives them) and VEXO_DESKTOP_TEMPLATE.
foreach(dir BINDIR DATADIR)
  if(IS_ABSOLUTE "${VEXO_${dir}}")
    set(full_${dir} "${VEXO_${dir}}")
  else()
    set(full_${dir} "${CMAKE_INSTALL_PREFIX}/${VEXO_${dir}}")
  endif()
endforeach()
set(program "${full_BINDIR}/Vexo5120A")

# A path with characters the Exec key reserves is quoted, with \ " ` $ escaped inside the
# quotes; then, as in every string value, a backslash is doubled. % starts a field code.
set(exec "${program}")
if(exec MATCHES "[ \t\"'\\\\><~|&;$*?#()`]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" exec "${exec}")
  set(exec "\"${exec}\"")
endif()
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "%" "%%" exec "${exec}")
set(VEXO_DESKTOP_EXEC "${exec}")

set(entry "$ENV{DESTDIR}${full_DATADIR}/applications/Vexo5120A.desktop")
message(STATUS "Installing: ${entry}")
configure_file("${VEXO_DESKTOP_TEMPLATE}" "${entry}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")
