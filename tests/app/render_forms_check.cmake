# Runs render-forms into a fresh folder and checks that it wrote a PNG of
# every page, menu and small window, and nothing it was not asked to.
#   cmake -DRENDER_FORMS=<program> -DOUT=<folder> [-DBLOCKED=<name>] -P render_forms_check.cmake
# With BLOCKED, a folder stands where that picture should go: the run must
# then fail and name the file.

cmake_minimum_required(VERSION 3.25)

set(pages
  main-01-power-up-down main-02-record main-03-playback main-04-alc main-05-signal-processing-1
  main-06-signal-processing-2 main-07-analog-path main-08-audio-interface main-09-status-detect
  main-10-digital-amp)
set(menus
  menu-File1 menu-Settings1 menu-Interface1 menu-CCB1 menu-PLLSCK1 menu-XIN1 menu-CKOUTDiv1
  menu-Format1 menu-About1)
set(windows splash splash-startup about script-progress)

file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
if(BLOCKED)
  file(MAKE_DIRECTORY "${OUT}/${BLOCKED}.png")
endif()

# No board, no library to find ports through, and nobody to answer a box:
# the run has to end by itself.
set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(COMMAND "${RENDER_FORMS}" "${OUT}"
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)

if(BLOCKED)
  if(result EQUAL 0)
    message(FATAL_ERROR "render-forms succeeded although ${BLOCKED}.png could not be written")
  endif()
  string(FIND "${err}" "cannot write ${OUT}/${BLOCKED}.png" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "no message naming ${BLOCKED}.png on stderr:\n${err}")
  endif()
  return()
endif()

if(NOT result EQUAL 0)
  message(FATAL_ERROR "render-forms ended with ${result}:\n${out}\n${err}")
endif()
set(expected)
foreach(name IN LISTS pages menus windows)
  set(path "${OUT}/${name}.png")
  list(APPEND expected "${name}.png")
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "missing ${path}")
  endif()
  file(READ "${path}" header LIMIT 24 HEX)
  string(SUBSTRING "${header}" 0 16 signature)
  if(NOT signature STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "${path} is not a PNG")
  endif()
  # The pages are pictures of the whole main window, 739 pixels wide.
  string(SUBSTRING "${header}" 32 8 width)
  if(name IN_LIST pages AND NOT width STREQUAL "000002e3")
    message(FATAL_ERROR "${path} is 0x${width} pixels wide, not the main window's 739")
  endif()
endforeach()
file(GLOB written RELATIVE "${OUT}" "${OUT}/*")
list(SORT written)
list(SORT expected)
if(NOT written STREQUAL expected)
  message(FATAL_ERROR "written: ${written}\nexpected: ${expected}")
endif()
