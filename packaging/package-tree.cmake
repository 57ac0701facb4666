# Run by CPack on the package's staging tree before it is packed: moves the command to where
# Debian keeps games (/usr/games/blockpuzzle: it finds ../lib/blockpuzzle from there all the
# same), gzips the manual page and puts the copyright and changelog where every package keeps them.
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr")
if(NOT EXISTS "${root}/bin/blockpuzzle")
  message(FATAL_ERROR "package-tree: no staged game under ${root}")
endif()
file(MAKE_DIRECTORY "${root}/games")
file(RENAME "${root}/bin/blockpuzzle" "${root}/games/blockpuzzle")
file(REMOVE_RECURSE "${root}/bin")
set(doc "${root}/share/doc/blockpuzzle")
file(MAKE_DIRECTORY "${doc}")
foreach(file IN LISTS CPACK_BP_PACKAGE_DOC_FILES)
  file(COPY "${file}" DESTINATION "${doc}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()
# gzip -n: no name or time stamp in the archive, so that the package is the same at every build.
foreach(file "${root}/share/man/man6/blockpuzzle.6" "${doc}/changelog")
  execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "package-tree: cannot gzip ${file}")
  endif()
endforeach()
