# Arguments of the licence generator for the statically linked Windows build
# (tools/licenses/windowsComponents.py): the linker writes a map beside the program,
# whose static libraries are the run-time components, and the libraries that
# scripts/build-windows.sh builds from Debian source packages are named with their
# unpacked source trees (<deps>/<name>-src/<package>-<version>/, beside the
# install prefix <deps>/prefix).
#
#   taktwerk_windows_license_args(args taktwerk taktwerk.exe)

# The dependencies folder: the parent of the prefix that holds SQLite.
get_filename_component(TAKTWERK_WINDOWS_PREFIX ${SQLite3_LIBRARY} DIRECTORY)
get_filename_component(TAKTWERK_WINDOWS_PREFIX ${TAKTWERK_WINDOWS_PREFIX} DIRECTORY)
get_filename_component(TAKTWERK_WINDOWS_DEPS ${TAKTWERK_WINDOWS_PREFIX} DIRECTORY)

# The unpacked tree of a Debian source package below the dependencies folder.
function(taktwerk_debian_source_tree out package)
  file(GLOB trees LIST_DIRECTORIES true ${TAKTWERK_WINDOWS_DEPS}/*-src/${package}-*)
  list(FILTER trees INCLUDE REGEX "/${package}-[^/]*$")
  if(NOT trees)
    message(FATAL_ERROR "No unpacked Debian source package ${package} below ${TAKTWERK_WINDOWS_DEPS}")
  endif()
  list(GET trees 0 tree)
  set(${out} ${tree} PARENT_SCOPE)
endfunction()

# Makes the linker write <program>.map beside the target's program and sets `out`
# to the generator's arguments for it, named `name` in the list.
function(taktwerk_windows_license_args out target name)
  # ld replaces % by the output file's name.
  target_link_options(${target} PRIVATE -Wl,-Map=%.map)
  taktwerk_debian_source_tree(sqliteTree sqlite3)
  set(${out}
    --target windows
    --link-map ${name}=$<TARGET_FILE:${target}>.map
    --windows-binary ${name}=$<TARGET_FILE:${target}>
    --own-dir ${CMAKE_BINARY_DIR} --dependency-dir ${TAKTWERK_WINDOWS_DEPS}
    --source-library ${SQLite3_LIBRARY}=${sqliteTree}
    PARENT_SCOPE)
endfunction()
