# The test programs. airliner_test_program() makes each one; airliner_check_test_sources(),
# called once every folder is read, fails the configure step when a test source of the tree
# is in no test program, so that a test cannot be left out of the suite unnoticed.

include(GoogleTest)

# airliner_test_program(NAME
#   SOURCES file...        its sources, relative to the folder
#   [LINK target...]       what it links besides GoogleTest's main
#   [RUNS program...]      the programs it runs (depart, skyroute): built first, and their
#                          paths given as DEPART_EXECUTABLE and SKYROUTE_EXECUTABLE
#   [DEFINITIONS def...]   further compile definitions
#   [TIMEOUT seconds])     for each of its tests, instead of CTest's default
#
# Each test of the program is a CTest test of its own, run with the build's own
# XDG_DATA_HOME. Test programs go to test-bin/: bin/ holds only what a user runs.
function(airliner_test_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TIMEOUT" "SOURCES;LINK;RUNS;DEFINITIONS")
  if(arg_UNPARSED_ARGUMENTS OR NOT arg_SOURCES)
    message(FATAL_ERROR "airliner_test_program(${name}): SOURCES, then LINK, RUNS, "
                        "DEFINITIONS or TIMEOUT; not '${arg_UNPARSED_ARGUMENTS}'")
  endif()
  add_executable(${name} ${arg_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/test-bin)
  target_link_libraries(${name} PRIVATE ${arg_LINK} GTest::gtest_main)
  foreach(program ${arg_RUNS})
    string(TOUPPER ${program} upper)
    add_dependencies(${name} ${program})
    target_compile_definitions(${name} PRIVATE ${upper}_EXECUTABLE="$<TARGET_FILE:${program}>")
  endforeach()
  if(arg_DEFINITIONS)
    target_compile_definitions(${name} PRIVATE ${arg_DEFINITIONS})
  endif()
  set(properties ENVIRONMENT "${AIRLINER_TEST_ENVIRONMENT}")
  if(arg_TIMEOUT)
    list(APPEND properties TIMEOUT ${arg_TIMEOUT})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30 PROPERTIES ${properties})
  foreach(source ${arg_SOURCES})
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    set_property(GLOBAL APPEND PROPERTY airliner_test_sources ${path})
  endforeach()
endfunction()

# Every *_test.cpp of the tree (in a folder, or in a folder's tests/) must be in a test
# program.
function(airliner_check_test_sources)
  file(GLOB present ${PROJECT_SOURCE_DIR}/*/*_test.cpp ${PROJECT_SOURCE_DIR}/*/tests/*_test.cpp)
  get_property(built GLOBAL PROPERTY airliner_test_sources)
  set(missing "")
  foreach(source ${present})
    if(NOT source IN_LIST built)
      file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
      string(APPEND missing "\n  ${relative}")
    endif()
  endforeach()
  if(missing)
    message(FATAL_ERROR "test sources in no test program (add each to its folder's "
                        "airliner_test_program):${missing}")
  endif()
endfunction()
