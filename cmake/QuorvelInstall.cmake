# The installation: the three programs in bin/, their own files (templates, sounds) in
# share/quorvel/, the README in share/doc/quorvel/, and what the desktop needs to offer the
# program: its desktop entry, its icon in the hicolor theme, its AppStream metainfo and the
# manual pages. The templates and the sounds
# are installed where the build makes them (src/templates, src/system).
#
#     cmake --install build --prefix ~/.local        # or /usr/local, as root
#     cd build && cpack -G DEB                        # the same files as a Debian package

set(QV_RESOURCES ${PROJECT_SOURCE_DIR}/resources)

install(TARGETS quorvel vespo quorvel-dbcreate RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The README, which the help message names while no help address is set.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${QV_INSTALL_DOCDIR})

install(FILES ${QV_RESOURCES}/desktop/${QV_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${QV_RESOURCES}/desktop/${QV_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${QV_RESOURCES}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# The manual pages carry the version, compressed as Debian ships them.
set(QV_MAN_PAGES)
foreach(page quorvel vespo quorvel-dbcreate)
  set(text ${CMAKE_BINARY_DIR}/man/${page}.1)
  configure_file(${QV_RESOURCES}/man/${page}.1 ${text} @ONLY)
  add_custom_command(
    OUTPUT ${text}.gz
    COMMAND gzip -9nc ${text} > ${text}.gz
    DEPENDS ${text}
    COMMENT "Compressing the manual page ${page}.1"
    VERBATIM)
  list(APPEND QV_MAN_PAGES ${text}.gz)
endforeach()
add_custom_target(quorvel_man_pages ALL DEPENDS ${QV_MAN_PAGES})
install(FILES ${QV_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The Debian package. Its dependencies are the libraries the programs link (dpkg-shlibdeps)
# and the Qt plug-ins they load that no linked library brings: the two database drivers.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VENDOR Brasquin)
set(CPACK_PACKAGE_CONTACT "Brasquin <support@brasquin.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop information manager: catalogs of records, forms, views and reports")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://www.brasquin.example/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-psql")
# The desktop's secret service for remembered passwords, the opener of attachments, and the
# platform of a Wayland session.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring | kwalletmanager, xdg-utils, qt6-wayland")
set(CPACK_PACKAGE_DESCRIPTION
    "Quorvel keeps records in catalogs that its users design: record types with their fields, "
    "data-entry forms, views with filters, tool boxes and report templates. A database is a "
    "local file or a PostgreSQL server shared by a team. Vespo, its second program, moves "
    "attachment contents to and from the server in the background.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
include(CPack)
