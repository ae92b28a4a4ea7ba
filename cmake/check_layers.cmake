# Checks which folder's files may include which: the console includes only itself, the two
# programs include nothing from the capabilities or the application, and the capabilities
# nothing from the application (README, "Architecture"). Every file under each folder counts,
# its tests included.
#
#   cmake -DSOURCE_DIR=DIR -P check_layers.cmake
#
# Ends with an error that lists every include across a line that must not be crossed.

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_layers.cmake: SOURCE_DIR is not set")
endif()

set(capabilities chart coach help recorder logbook report cast text)
# A folder, then the folders its files must not include.
set(rule_console app ${capabilities} depart skyroute)
set(rule_depart app ${capabilities})
set(rule_skyroute app ${capabilities})
foreach(capability ${capabilities})
  set(rule_${capability} app)
endforeach()

set(crossings "")
foreach(folder console depart skyroute ${capabilities})
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/*.h
       ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(file ${files})
    file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${includes})
      if(line MATCHES "\"(([^/\"]+)/[^\"]*)\"")
        set(included ${CMAKE_MATCH_1})
        list(FIND rule_${folder} ${CMAKE_MATCH_2} at)
        if(NOT at EQUAL -1)
          string(APPEND crossings "\n  ${file} includes ${included}")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(crossings)
  message(FATAL_ERROR "a folder includes one it must not:${crossings}")
endif()
