# The Debian package of the build: named lorvane_<version>_<arch>.deb, its
# dependencies worked out from the libraries the program links, and the
# installed files in it.

# dpkg-shlibdeps, which cpack runs for the dependencies, asks `file` what
# each installed file is; lintian checks the package as Debian's archive does.
foreach(tool file lintian)
  find_program(found_${tool} ${tool})
  if(NOT found_${tool})
    message(FATAL_ERROR "the program ${tool} is missing: the Debian package ${tool} brings it (scripts/install-deps.sh)")
  endif()
endforeach()
set(out ${WORK_DIR}/package)
file(REMOVE_RECURSE ${out})
file(MAKE_DIRECTORY ${out})
execute_process(COMMAND cpack -G DEB -B ${out} --config ${BUILD_DIR}/CPackConfig.cmake
  WORKING_DIRECTORY ${out} RESULT_VARIABLE rc OUTPUT_VARIABLE said ERROR_VARIABLE err)
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE arch OUTPUT_STRIP_TRAILING_WHITESPACE)
set(deb ${out}/lorvane_3.1.0_${arch}.deb)
if(NOT rc EQUAL 0 OR NOT EXISTS ${deb})
  message(FATAL_ERROR "cpack -G DEB (${rc}) made no ${deb}: ${said}${err}")
endif()
execute_process(COMMAND dpkg-deb -f ${deb} Package Version Architecture Depends OUTPUT_VARIABLE fields)
foreach(want "Package: lorvane" "Version: 3.1.0" "Architecture: ${arch}" "libqt6widgets6" "libqt6printsupport6"
        "libzint" "libsqlite3-0" "libodbc2" "libmdb3" "libcurl4" "zlib1g" "libmagick++"
        "fonts-liberation")
  string(FIND "${fields}" "${want}" at)
  if(at LESS 0)
    message(FATAL_ERROR "package fields lack '${want}':\n${fields}")
  endif()
endforeach()
execute_process(COMMAND dpkg-deb -c ${deb} OUTPUT_VARIABLE listing)
foreach(file ./usr/bin/lorvane ./usr/share/applications/example.lorvane.Lorvane.desktop
        ./usr/share/mime/packages/lorvane.xml ./usr/share/icons/hicolor/scalable/apps/lorvane.svg
        ./usr/share/lorvane/Help.html ./usr/share/lorvane/Template3.10 ./usr/share/doc/lorvane/copyright
        ./usr/share/metainfo/example.lorvane.Lorvane.metainfo.xml ./usr/share/man/man1/lorvane.1.gz
        ./usr/share/doc/lorvane/changelog.gz)
  string(FIND "${listing}" " ${file}\n" at)
  if(at LESS 0)
    message(FATAL_ERROR "package lacks ${file}:\n${listing}")
  endif()
endforeach()
# Neither errors nor warnings; the notes it gives for information stay.
execute_process(COMMAND ${found_lintian} --fail-on error,warning ${deb} RESULT_VARIABLE rc OUTPUT_VARIABLE said
  ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "lintian finds fault with the package (${rc}):\n${said}${err}")
endif()
file(REMOVE_RECURSE ${out})
