# Run by CPack after it has installed the files into its staging folder and before it packs
# them, for the Debian package: Debian's policy puts games in /usr/games (both programs move
# together, since DEPART starts SKYROUTE from its own folder), and has manual pages and the
# changelog compressed with gzip -9n (no name and no time stamp, so the same files make the
# same package).

set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${root}/*")

foreach(program depart skyroute)
  file(GLOB found "${root}/usr/bin/${program}")
  if(NOT found)
    message(FATAL_ERROR "${program} is missing from ${root}/usr/bin")
  endif()
  file(MAKE_DIRECTORY "${root}/usr/games")
  file(RENAME "${root}/usr/bin/${program}" "${root}/usr/games/${program}")
endforeach()
file(GLOB left "${root}/usr/bin/*")
if(NOT left)
  file(REMOVE_RECURSE "${root}/usr/bin")
endif()

list(FILTER staged INCLUDE REGEX "/share/man/man[1-9]/[^/]+\\.[1-9]$|/share/doc/[^/]+/changelog$")
foreach(file IN LISTS staged)
  execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${file} failed: ${status}")
  endif()
endforeach()
