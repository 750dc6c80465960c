# A clean install into PREFIX: every file in its place, the launcher, file
# type and metainfo valid, and the installed program answering.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}): ${out}${err}")
endif()

set(desktop ${PREFIX}/share/applications/example.lorvane.Lorvane.desktop)
set(metainfo ${PREFIX}/share/metainfo/example.lorvane.Lorvane.metainfo.xml)
foreach(file
    bin/lorvane
    share/lorvane/Template3.10
    share/lorvane/Help.html
    share/applications/example.lorvane.Lorvane.desktop
    share/metainfo/example.lorvane.Lorvane.metainfo.xml
    share/mime/packages/lorvane.xml
    share/icons/hicolor/scalable/apps/lorvane.svg
    share/icons/hicolor/16x16/apps/lorvane.png
    share/icons/hicolor/24x24/apps/lorvane.png
    share/icons/hicolor/32x32/apps/lorvane.png
    share/icons/hicolor/48x48/apps/lorvane.png
    share/lorvane/screenshots/lorvane-designer.png
    share/man/man1/lorvane.1.gz
    share/doc/lorvane/changelog.gz
    share/doc/lorvane/copyright)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
file(GLOB stray ${PREFIX}/bin/*)
if(NOT stray STREQUAL "${PREFIX}/bin/lorvane")
  message(FATAL_ERROR "bin/ holds more than the program: ${stray}")
endif()

file(READ ${desktop} entry)
# The window's class ties it to its launcher in docks and task bars.
foreach(line "Exec=lorvane %f" "Icon=lorvane" "MimeType=application/x-lorvane-project;" "StartupWMClass=Lorvane")
  string(FIND "${entry}" "\n${line}\n" at)
  if(at LESS 0)
    message(FATAL_ERROR "launcher lacks '${line}'")
  endif()
endforeach()

find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
  execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${desktop} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR out MATCHES "error|warning" OR err MATCHES "error|warning")
    message(FATAL_ERROR "launcher not valid: ${out}${err}")
  endif()
endif()
# Each small icon is a picture of its own size.
foreach(size 16 24 32 48)
  file(READ ${PREFIX}/share/icons/hicolor/${size}x${size}/apps/lorvane.png head LIMIT 24 HEX)
  string(SUBSTRING "${head}" 32 16 dimensions)
  math(EXPR hex_size "${size}" OUTPUT_FORMAT HEXADECIMAL)
  string(REPLACE "0x" "" hex_size "${hex_size}")
  string(LENGTH "${hex_size}" digits)
  while(digits LESS 8)
    string(PREPEND hex_size "0")
    string(LENGTH "${hex_size}" digits)
  endwhile()
  if(NOT head MATCHES "^89504e470d0a1a0a" OR NOT dimensions STREQUAL "${hex_size}${hex_size}")
    message(FATAL_ERROR "${size}x${size} icon is no ${size} pixel PNG: ${head}")
  endif()
endforeach()
# The metainfo names the program's home, its makers, its licence and a
# picture of it.
file(READ ${metainfo} info)
foreach(tag "<url type=\"homepage\">" "<developer_name>" "<screenshot type=\"default\">"
        "<project_license>GPL-3.0-or-later</project_license>")
  string(FIND "${info}" "${tag}" at)
  if(at LESS 0)
    message(FATAL_ERROR "metainfo lacks ${tag}")
  endif()
endforeach()
find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
  execute_process(COMMAND ${APPSTREAMCLI} validate --no-net ${metainfo} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "metainfo not valid: ${out}${err}")
  endif()
endif()
# The file type database built from the package gives *.tri our type.
find_program(UPDATE_MIME_DATABASE update-mime-database)
if(UPDATE_MIME_DATABASE)
  execute_process(COMMAND ${UPDATE_MIME_DATABASE} ${PREFIX}/share/mime RESULT_VARIABLE rc ERROR_VARIABLE err)
  file(READ ${PREFIX}/share/mime/globs2 globs)
  if(NOT rc EQUAL 0 OR NOT globs MATCHES "application/x-lorvane-project:\\*\\.tri")
    message(FATAL_ERROR "*.tri has no type of its own: ${err}")
  endif()
endif()

set(ENV{QT_QPA_PLATFORM} xcb)
unset(ENV{DISPLAY})
execute_process(COMMAND ${PREFIX}/bin/lorvane --version RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "Lorvane 3.1.0\n")
  message(FATAL_ERROR "installed lorvane --version: exit ${rc}, printed '${out}', errors '${err}'")
endif()
