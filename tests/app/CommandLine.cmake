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

# A wrong option is a usage error on the error output, also without a window.
set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(COMMAND ${PROGRAM} --no-such-option RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 2 OR NOT err MATCHES "Unknown option 'no-such-option'" OR NOT out STREQUAL "")
  message(FATAL_ERROR "--no-such-option: exit ${rc}, printed '${out}', errors '${err}'")
endif()
