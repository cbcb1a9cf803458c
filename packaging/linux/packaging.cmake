# Installation like any Linux program, and the Debian package made from it by CPack:
#   bin/taktwerk, bin/taktwerk-calc, lib/taktwerk/taktwerk-desktop.so (the window)
#   share/applications/de.taktwerk.app.desktop
#   share/icons/hicolor/<n>x<n>/apps/de.taktwerk.app.png (16 to 256 pixels)
#   share/metainfo/de.taktwerk.app.metainfo.xml (AppStream)
#   share/doc/taktwerk/THIRD_PARTY_LICENSES.txt
# `cpack -G DEB` in the build folder writes taktwerk_<version>_<arch>.deb from the
# programs already built; its dependencies come from dpkg-shlibdeps.
include(GNUInstallDirs)

set(TAKTWERK_APP_ID de.taktwerk.app)
set(TAKTWERK_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})

# The version the program shows is the package's version.
file(STRINGS ${PROJECT_SOURCE_DIR}/src/app/appVersion.h versionLine REGEX "APP_VERSION = \"[^\"]+\"")
if(NOT versionLine MATCHES "APP_VERSION = \"([^\"]+)\"")
  message(FATAL_ERROR "APP_VERSION nicht in src/app/appVersion.h gefunden")
endif()
set(TAKTWERK_APP_VERSION ${CMAKE_MATCH_1})
# The release date of the AppStream entry: the day of the build (SOURCE_DATE_EPOCH
# when set, for reproducible packages).
string(TIMESTAMP TAKTWERK_RELEASE_DATE "%Y-%m-%d" UTC)
set(TAKTWERK_METAINFO ${CMAKE_BINARY_DIR}/packaging/${TAKTWERK_APP_ID}.metainfo.xml)
configure_file(${TAKTWERK_PACKAGING_DIR}/${TAKTWERK_APP_ID}.metainfo.xml.in ${TAKTWERK_METAINFO} @ONLY)
set(TAKTWERK_DESKTOP_ENTRY ${TAKTWERK_PACKAGING_DIR}/${TAKTWERK_APP_ID}.desktop)

# The icon in the hicolor sizes, from the Windows icon's images.
set(TAKTWERK_ICON_SIZES 16 32 48 64 128 256)
set(TAKTWERK_ICON_DIR ${CMAKE_BINARY_DIR}/packaging/hicolor)
set(iconFiles "")
foreach(size IN LISTS TAKTWERK_ICON_SIZES)
  list(APPEND iconFiles ${TAKTWERK_ICON_DIR}/${size}x${size}/apps/${TAKTWERK_APP_ID}.png)
endforeach()
find_program(TAKTWERK_PYTHON3 python3 HINTS /usr/bin REQUIRED)
add_custom_command(
  OUTPUT ${iconFiles}
  COMMAND ${TAKTWERK_PYTHON3} ${PROJECT_SOURCE_DIR}/tools/packaging/iconSizes.py
          ${PROJECT_SOURCE_DIR}/icons/icon.ico ${TAKTWERK_ICON_DIR} ${TAKTWERK_APP_ID} ${TAKTWERK_ICON_SIZES}
  DEPENDS ${PROJECT_SOURCE_DIR}/icons/icon.ico ${PROJECT_SOURCE_DIR}/tools/packaging/iconSizes.py
  COMMENT "Writing the application icon in the hicolor sizes"
  VERBATIM)
add_custom_target(taktwerkIcons ALL DEPENDS ${iconFiles})

install(TARGETS taktwerk taktwerk-calc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The desktop window's module, where the program looks for it: lib/taktwerk beside bin.
if(TARGET taktwerkDesktop)
  install(TARGETS taktwerkDesktop LIBRARY DESTINATION lib/taktwerk)
endif()
install(FILES ${TAKTWERK_DESKTOP_ENTRY} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TAKTWERK_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${TAKTWERK_ICON_DIR} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${CMAKE_BINARY_DIR}/THIRD_PARTY_LICENSES.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/taktwerk)

# cpack packs what is built; it does not build the tests and benchmarks first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(TAKTWERK_PACKAGE_MAINTAINER "Taktwerk <support@taktwerk.invalid>"
    CACHE STRING "Maintainer of the Debian package (name and e-mail address)")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME taktwerk)
set(CPACK_PACKAGE_VERSION ${TAKTWERK_APP_VERSION})
set(CPACK_PACKAGE_VENDOR Taktwerk)
set(CPACK_PACKAGE_CONTACT ${TAKTWERK_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Private, verschlüsselte Arbeitszeiterfassung für Schulassistenzen")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Private, verschlüsselte Arbeitszeiterfassung für Schulassistenzen
 Taktwerk führt den persönlichen Arbeitszeitnachweis einer Schulassistenz über
 das ganze Schuljahr und prüft ihn gegen Vertrag, Stundenplan, Pausen, Ferien
 und Feiertage: Monats- und Schuljahressalden, Monatsabschluss, gedruckte
 Monatsnachweise und Urlaubsprüfung. Alle Daten bleiben auf dem Rechner,
 verschlüsselt mit dem eigenen Passwort.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
include(CPack)
