# The check of the folders' includes must catch a crossing: run on a small tree of its own
# where the console includes the application and DEPART the recorder, it must end with an
# error that names both, and neither of the files that cross no line.
#
#   cmake -P check_layers_catches.cmake

execute_process(COMMAND mktemp -d RESULT_VARIABLE made OUTPUT_VARIABLE tree
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "cannot make a temporary folder")
endif()
file(WRITE ${tree}/console/screen.h "#include <string>\n#include \"console/keys.h\"\n")
file(WRITE ${tree}/console/crossed.h "#pragma once\n#include \"app/run.h\"\n")
file(WRITE ${tree}/depart/crossed.cpp "#include \"depart/state.h\"\n  #  include \"recorder/services.h\"\n")
file(WRITE ${tree}/report/fine.cpp "#include \"skyroute/approach/ending.h\"\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${CMAKE_CURRENT_LIST_DIR}/check_layers.cmake
                RESULT_VARIABLE status ERROR_VARIABLE said OUTPUT_VARIABLE out)
file(REMOVE_RECURSE ${tree})
if(status EQUAL 0)
  message(FATAL_ERROR "the check passed a tree whose console includes app/:\n${said}")
endif()
foreach(expected "console/crossed.h includes app/run.h" "depart/crossed.cpp includes recorder/services.h")
  string(FIND "${said}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the check did not name \"${expected}\":\n${said}")
  endif()
endforeach()
foreach(innocent "console/screen.h" "report/fine.cpp")
  string(FIND "${said}" "${innocent}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the check named ${innocent}, which crosses no line:\n${said}")
  endif()
endforeach()
