# lorvane_check_every_source_built(<folder>...): stops the configure step
# when a .cpp or .c file under one of these folders is compiled by no
# target. A library takes the files of the subfolders its FOLDERS name, and
# a test program the folders its list names, so a file in a new folder
# that neither names would be left out without a word: a new kind of data
# source's importer would only fail to link, its test would never run. The
# folders are searched again before every build, so a file added since the
# last configure step is found too.

# Every target made in `dir` and the folders below it.
function(lorvane_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    lorvane_targets_below(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(lorvane_check_every_source_built)
  lorvane_targets_below(${PROJECT_SOURCE_DIR} targets)
  set(built "")
  foreach(target IN LISTS targets)
    get_target_property(dir ${target} SOURCE_DIR)
    foreach(property SOURCES INTERFACE_SOURCES)
      get_target_property(sources ${target} ${property})
      if(NOT sources)
        continue()
      endif()
      foreach(source IN LISTS sources)
        if(source MATCHES "^\\$<")
          continue()
        endif()
        get_filename_component(source ${source} ABSOLUTE BASE_DIR ${dir})
        list(APPEND built ${source})
      endforeach()
    endforeach()
  endforeach()
  set(problems "")
  foreach(folder IN LISTS ARGN)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.c)
    foreach(file IN LISTS files)
      if(NOT file IN_LIST built)
        file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${file})
        string(APPEND problems "\n  ${shown}")
      endif()
    endforeach()
  endforeach()
  if(problems)
    message(FATAL_ERROR "No library or program compiles these files: name their folder among the FOLDERS of "
                        "its library (lorvane_add_library in the library's CMakeLists.txt) or in the list of "
                        "its test program's files:${problems}")
  endif()
endfunction()
