# --help and --version print and end with 0 without a window: the display is
# taken away and the X11 platform asked for, so a window would abort the run.
set(ENV{QT_QPA_PLATFORM} xcb)
unset(ENV{DISPLAY})
unset(ENV{WAYLAND_DISPLAY})

foreach(option --version -v)
  execute_process(COMMAND ${PROGRAM} ${option} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL "Lorvane 3.1.0\n")
    message(FATAL_ERROR "${option}: exit ${rc}, printed '${out}', errors '${err}'")
  endif()
endforeach()

foreach(option --help -h)
  execute_process(COMMAND ${PROGRAM} ${option} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "^Usage: lorvane \\[options\\] \\[project\\]\n" OR NOT out MATCHES "--version")
    message(FATAL_ERROR "${option}: exit ${rc}, printed '${out}', errors '${err}'")
  endif()
endforeach()

# Usage errors go to the error output with the usage line and end with 2,
# before any window system starts: still no display.
foreach(arguments "--bogus" "-bogus;a.tri" "a.tri;b.tri" "-X;a.tri;b.tri")
  execute_process(COMMAND ${PROGRAM} ${arguments} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 2 OR NOT out STREQUAL "" OR NOT err MATCHES "\nUsage: lorvane \\[options\\] \\[project\\]\nTry 'lorvane --help'")
    message(FATAL_ERROR "${arguments}: exit ${rc}, printed '${out}', errors '${err}'")
  endif()
endforeach()
execute_process(COMMAND ${PROGRAM} --bogus RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT err MATCHES "^Unknown option 'bogus'.\n")
  message(FATAL_ERROR "--bogus: errors '${err}'")
endif()
execute_process(COMMAND ${PROGRAM} a.tri b.tri RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT err MATCHES "^One project file at a time, not 2: 'a.tri', 'b.tri'.\n")
  message(FATAL_ERROR "two files: errors '${err}'")
endif()
# The toolkit's own options do not count as ours.
execute_process(COMMAND ${PROGRAM} -platform offscreen --version RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "Lorvane 3.1.0\n")
  message(FATAL_ERROR "-platform offscreen --version: exit ${rc}, printed '${out}', errors '${err}'")
endif()
