# Third-party licence list of the finished program, made at build time from what the
# build really uses (tools/licenses/generateLicenses.py):
#   - the Debian packages of every shared library that taktwerk and taktwerk-calc load,
#   - the Debian packages of the header-only libraries compiled in,
#   - the npm packages embedded into the page (taken from ASSET_FILES).
# The libraries are read from taktwerkLinkProbe: the same objects and libraries as
# taktwerk without the list itself, which taktwerk then embeds (a program cannot embed
# a list made from itself). A ctest compares the list with the finished programs.
# Included from shell/CMakeLists.txt after the taktwerk target; expects ASSET_FILES,
# the object library taktwerkProgram and HTTPLIB_INCLUDE_DIRS.

find_program(TAKTWERK_PYTHON3 python3 HINTS /usr/bin REQUIRED)

# Header-only libraries compiled into the programs.
get_target_property(TAKTWERK_JSON_INCLUDE_DIRS nlohmann_json::nlohmann_json INTERFACE_INCLUDE_DIRECTORIES)
find_file(TAKTWERK_JSON_HEADER nlohmann/json.hpp HINTS ${TAKTWERK_JSON_INCLUDE_DIRS} REQUIRED)
find_file(TAKTWERK_HTTPLIB_HEADER httplib.h HINTS ${HTTPLIB_INCLUDE_DIRS} REQUIRED)

# npm packages whose files are embedded into the page.
set(TAKTWERK_NPM_PACKAGES "")
foreach(asset IN LISTS ASSET_FILES)
  if(asset MATCHES "/node_modules/((@[^/]+/)?[^/]+)/")
    list(APPEND TAKTWERK_NPM_PACKAGES ${CMAKE_MATCH_1})
  endif()
endforeach()
list(REMOVE_DUPLICATES TAKTWERK_NPM_PACKAGES)

set(TAKTWERK_LICENSE_TOOL ${PROJECT_SOURCE_DIR}/tools/licenses/generateLicenses.py)
set(TAKTWERK_LICENSE_REPORT ${CMAKE_BINARY_DIR}/third-party-licenses.json)
set(TAKTWERK_LICENSE_SUMMARY ${CMAKE_BINARY_DIR}/third-party-license-summary.json)
set(TAKTWERK_LICENSE_TEXT ${CMAKE_BINARY_DIR}/THIRD_PARTY_LICENSES.txt)
set(TAKTWERK_LICENSE_ASSET_CPP ${CMAKE_CURRENT_BINARY_DIR}/licenseAssets.cpp)

set(componentArgs --build-header ${TAKTWERK_JSON_HEADER})
if(WIN32)
  # The Windows build compiles cpp-httplib's single header made from Debian's source
  # package (scripts/build-windows.sh), not the Linux package's split form.
  include(${CMAKE_CURRENT_LIST_DIR}/windowsLicenseArgs.cmake)
  taktwerk_debian_source_tree(httplibTree cpp-httplib)
  list(APPEND componentArgs --source-header ${TAKTWERK_HTTPLIB_HEADER}=${httplibTree})
else()
  list(APPEND componentArgs --build-header ${TAKTWERK_HTTPLIB_HEADER})
endif()
foreach(package IN LISTS TAKTWERK_NPM_PACKAGES)
  list(APPEND componentArgs --npm-package ${package})
endforeach()

# The desktop window's module loads GTK and WebKitGTK; its libraries count too.
set(desktopBinaryArgs "")
set(desktopTargets "")
if(TARGET taktwerkDesktop)
  set(desktopBinaryArgs --binary taktwerk-desktop=$<TARGET_FILE:taktwerkDesktop>)
  set(desktopTargets taktwerkDesktop)
endif()

add_executable(taktwerkLinkProbe EXCLUDE_FROM_ALL)
target_link_libraries(taktwerkLinkProbe PRIVATE taktwerkProgram)

# The programs whose components count. Linux: the libraries they load (ldd).
# Windows: everything is linked statically; the linker's map names the libraries
# (windowsLicenseArgs.cmake), and taktwerk-calc and the desktop module do not exist.
if(WIN32)
  taktwerk_windows_license_args(programArgs taktwerkLinkProbe taktwerk.exe)
  taktwerk_windows_license_args(checkProgramArgs taktwerk taktwerk.exe)
  set(programTargets taktwerkLinkProbe)
else()
  set(programArgs --binary taktwerk=$<TARGET_FILE:taktwerkLinkProbe> --binary $<TARGET_FILE:taktwerk-calc>
    ${desktopBinaryArgs})
  set(checkProgramArgs --binary $<TARGET_FILE:taktwerk> --binary $<TARGET_FILE:taktwerk-calc> ${desktopBinaryArgs})
  set(programTargets taktwerkLinkProbe taktwerk-calc ${desktopTargets})
endif()

add_custom_command(
  OUTPUT ${TAKTWERK_LICENSE_REPORT} ${TAKTWERK_LICENSE_SUMMARY} ${TAKTWERK_LICENSE_TEXT} ${TAKTWERK_LICENSE_ASSET_CPP}
  COMMAND ${TAKTWERK_PYTHON3} ${TAKTWERK_LICENSE_TOOL} ${programArgs} ${componentArgs}
          --node-modules ${PROJECT_SOURCE_DIR}/node_modules --package-json ${PROJECT_SOURCE_DIR}/package.json
          --output-dir ${CMAKE_BINARY_DIR} --asset-source ${TAKTWERK_LICENSE_ASSET_CPP}
  DEPENDS ${programTargets} ${TAKTWERK_LICENSE_TOOL} ${CMAKE_CURRENT_LIST_DIR}/windowsComponents.py ${PROJECT_SOURCE_DIR}/package.json ${ASSET_FILES}
  COMMENT "Generating the third-party licence list"
  VERBATIM)
target_sources(taktwerk PRIVATE ${TAKTWERK_LICENSE_ASSET_CPP})
target_include_directories(taktwerk PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})

# For the test that compares the list with the finished programs (tests/packaging).
set_property(GLOBAL PROPERTY TAKTWERK_LICENSE_CHECK_COMMAND
  ${TAKTWERK_PYTHON3} ${TAKTWERK_LICENSE_TOOL} --check ${TAKTWERK_LICENSE_REPORT} ${checkProgramArgs} ${componentArgs})
