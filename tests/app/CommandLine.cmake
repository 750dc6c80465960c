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

# Without a display the program names the display it lacks in one line on the
# error output and ends with 1, where the toolkit would abort with a core.
# A project named on the command line changes nothing.
set(x11_unset "^Lorvane cannot open its window: no X display is named \\(DISPLAY is not set\\)\\.\n$")
foreach(arguments "" "a.tri" "-X")
  execute_process(COMMAND ${PROGRAM} ${arguments} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  if(NOT rc EQUAL 1 OR NOT out STREQUAL "" OR NOT err MATCHES "${x11_unset}")
    message(FATAL_ERROR "no display, '${arguments}': exit ${rc}, printed '${out}', errors '${err}'")
  endif()
endforeach()
# No platform asked for: the toolkit's default, X11, is looked for.
unset(ENV{QT_QPA_PLATFORM})
execute_process(COMMAND ${PROGRAM} RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 60)
if(NOT rc EQUAL 1 OR NOT err MATCHES "${x11_unset}")
  message(FATAL_ERROR "no platform, no display: exit ${rc}, errors '${err}'")
endif()
# A display named that no server answers, in the environment or with -display.
set(ENV{DISPLAY} ":987")
foreach(arguments "" "-display;:986")
  execute_process(COMMAND ${PROGRAM} ${arguments} RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 60)
  if(arguments STREQUAL "")
    set(named ":987")
  else()
    set(named ":986")
  endif()
  if(NOT rc EQUAL 1 OR NOT err STREQUAL "Lorvane cannot open its window: cannot connect to the X display \"${named}\".\n")
    message(FATAL_ERROR "display '${arguments}': exit ${rc}, errors '${err}'")
  endif()
endforeach()
# A Wayland session whose compositor is gone, with X11 to fall back on gone too:
# both are named.
set(ENV{XDG_SESSION_TYPE} wayland)
set(ENV{XDG_RUNTIME_DIR} ${CMAKE_CURRENT_BINARY_DIR})
set(ENV{WAYLAND_DISPLAY} no-such-compositor)
execute_process(COMMAND ${PROGRAM} RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 60)
if(NOT rc EQUAL 1 OR NOT err MATCHES "^Lorvane cannot open its window: cannot find the Wayland display \"[^\"]*/no-such-compositor\"; cannot connect to the X display \":987\"\\.\n$")
  message(FATAL_ERROR "wayland: exit ${rc}, errors '${err}'")
endif()
# A platform that needs no display server starts as always: the program
# runs (and waits on its first window) until it is stopped.
set(ENV{LORVANE_HOME} ${CMAKE_CURRENT_BINARY_DIR}/no-display-home)
file(REMOVE_RECURSE $ENV{LORVANE_HOME})
file(MAKE_DIRECTORY $ENV{LORVANE_HOME})
execute_process(COMMAND ${PROGRAM} -platform offscreen RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 5)
file(REMOVE_RECURSE $ENV{LORVANE_HOME})
if(NOT rc MATCHES "timeout" OR err MATCHES "cannot open its window")
  message(FATAL_ERROR "offscreen: exit ${rc}, errors '${err}'")
endif()
